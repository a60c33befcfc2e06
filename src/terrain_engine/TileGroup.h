#pragma once

#include "terrain_engine/TilePagedLOD.h"

#include <optional>

namespace osgEarth::Drivers::KQTerrainEngine {

/// The four children of a key, under incremental update or when they were built while a layer failed: it
/// has them built again when one is dirty or partial, and shows the old ones until the new ones are there.
class TileGroup : public osg::Group
{
public:
    TileGroup(const TileKey& key, UID engineUID, TileNodeRegistry* liveTiles, ResourceReleaser* releaser);

    /// Null when the child is neither a tile nor a TilePagedLOD.
    TileNode* getTileNode(unsigned index);
    /// Whether one of its tiles lacks a layer that failed (TileNode::isPartial).
    bool hasPartialTile();

    /// Takes the tiles of a stand-alone group in place of its own. Update traversal.
    void applyUpdate(osg::Node& update);

    void traverse(osg::NodeVisitor& visitor) override;

protected:
    ~TileGroup() override;

private:
    class UpdateAgent;

    bool hasDirtyTile();
    bool isDueForUpdate();
    osg::ref_ptr<UpdateAgent> agentIfNeeded(const osg::FrameStamp* now);
    /// Null when the update is usable.
    const char* faultOf(osg::Node& update);
    void replaceTile(unsigned index, TileNode& tile);

    std::mutex _updateAgentMutex;
    osg::ref_ptr<UpdateAgent> _updateAgent;
    /// The reference time, in seconds, of the first cull since its tiles were built: partial ones are built
    /// again no sooner than a rest after it.
    std::optional<double> _tilesSeenSince;
    const UID _engineUID;
    const TileKey _key;
    const osg::ref_ptr<TileNodeRegistry> _liveTiles;
    const osg::ref_ptr<ResourceReleaser> _releaser;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
