#pragma once

#include "earth/terrain/ResourceReleaser.h"
#include "terrain_engine/TileNode.h"
#include "terrain_engine/TilePolytopeRegistry.h"

#include <deque>
#include <functional>
#include <mutex>

namespace osgEarth::Drivers::KQTerrainEngine {

/// The tiles that are in the scene, by key. Any thread may ask; tiles are added between frames or in the
/// update traversal, so whoever finds one here never shares it with the thread that built it.
class TileNodeRegistry : public osg::Referenced
{
public:
    using TileNodeMap = std::map<TileKey, osg::ref_ptr<TileNode>>;
    using ConstOperation = std::function<void(const TileNodeMap&)>;

    /// The modifiers, if any, get another look at each tile that they changed on while it was on its way.
    explicit TileNodeRegistry(std::string name, TilePolytopeRegistry* modifiers = nullptr)
        : _name(std::move(name)), _modifiers(modifiers)
    {}

    /// While it is on, tiles that were built at another revision of the map are dirty.
    void setRevisioningEnabled(bool enabled);
    void setMapRevision(Revision revision);
    Revision getMapRevision() const { return _mapRevision; }

    /// Marks the tiles of those levels, both included, that meet an extent in the map's spatial reference,
    /// and raises the generation. So are marked, as they arrive, those of a build that began before.
    void setDirty(const GeoExtent& extent, unsigned minLevel, unsigned maxLevel);
    /// Raised by each setDirty() and releaseAll(). A build takes it before it reads any data, so that what it
    /// read before a later change of the data counts as out of date.
    unsigned getGeneration() const { return _generation; }

    /// Replaces any tile of the same key.
    void add(TileNode& tile);
    /// False when the tile's key is free, or held by another tile.
    bool remove(const TileNode& tile);
    void releaseAll(ResourceReleaser& releaser);

    /// Null when there is none.
    osg::ref_ptr<TileNode> get(const TileKey& key) const;
    TileNodeMap copyTiles() const;
    /// The operation runs under the lock, so it must not call the registry.
    void run(const ConstOperation& operation) const;

    /// The frame in which the terrain was culled last.
    unsigned getCullFrame() const { return _cullFrame; }
    void setCullFrame(unsigned frame) { _cullFrame = frame; }

protected:
    ~TileNodeRegistry() override = default;

private:
    struct Invalidation
    {
        unsigned generation; ///< The generation that it raised.
        GeoExtent extent;
        unsigned minLevel, maxLevel;
    };

    bool missedAnInvalidation(const TileNode& tile) const;
    /// Null when the key has no tile. Under the lock.
    TileNode* find(const TileKey& key) const;
    /// The edge normals of the neighbours to its east and south.
    void takeEdges(TileNode& tile) const;
    /// It takes its neighbours' edge normals, and those to its west, north and north-west take its own,
    /// whichever of them came first.
    void shareEdges(TileNode& arrived);
    /// Marks the tiles that left out heights which it, or another tile, now brings.
    void redoEdgesBeside(TileNode& arrived);

    const std::string _name;
    const osg::ref_ptr<TilePolytopeRegistry> _modifiers;
    std::atomic<unsigned> _cullFrame{0};
    std::atomic<Revision> _mapRevision{kNoRevision};
    std::atomic<unsigned> _generation{0};

    mutable std::mutex _tilesMutex;
    bool _revisioningEnabled = false;
    TileNodeMap _tiles;
    /// The latest, for the builds that are still under way.
    std::deque<Invalidation> _invalidations;
    /// Of those no longer kept, and of the last releaseAll(), the latest generation.
    unsigned _forgottenGeneration = 0;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
