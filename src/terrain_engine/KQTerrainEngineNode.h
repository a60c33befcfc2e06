#pragma once

#include "earth/core/Threading.h"
#include "earth/map/MapFrame.h"
#include "earth/terrain/TerrainEngineNode.h"
#include "terrain_engine/KeyNodeFactory.h"
#include "terrain_engine/TileModelCompiler.h"
#include "terrain_engine/TileModelFactory.h"

namespace osgEarth::Drivers::KQTerrainEngine {

/// The root of an engine's tiles, which is replaced whenever the terrain is rebuilt.
class TerrainNode : public osg::Group
{
protected:
    ~TerrainNode() override = default;
};

/// Draws a map's terrain as a quadtree of paged tiles.
///
/// What changes the terrain (a change of the map, dirtyTerrain(), setElevationModify()) must happen between
/// frames or in the update traversal. Pager threads may build tiles at any time: they use only the options,
/// which are fixed after postInitialize(), their own map frames, and services that lock themselves.
class KQTerrainEngineNode : public TerrainEngineNode
{
public:
    KQTerrainEngineNode();
    /// Copies nothing: an engine belongs to its map node.
    KQTerrainEngineNode(const KQTerrainEngineNode& other, const osg::CopyOp& copy);
    META_Node(osgEarth, KQTerrainEngineNode)

    /// Null once that engine is gone. Any thread.
    static osg::ref_ptr<KQTerrainEngineNode> getEngineByUID(UID uid);
    /// The engine with that UID if the calling thread is traversing it, which keeps it alive. Lock-free.
    static KQTerrainEngineNode* getEngineInTraversal(UID uid);
    /// What a TileFileName stands for. The key is not valid when there is no such engine or tile. Any thread.
    static std::pair<osg::ref_ptr<KQTerrainEngineNode>, TileKey> resolveTileFile(const std::string& fileName);

    void postInitialize(const Map* map, const TerrainOptions& options) override;
    UID getUID() const override { return _uid; }
    const TerrainOptions& getTerrainOptions() const override { return _terrainOptions; }

    /// The key's four children, ready to page in theirs, or bare. Null when they would add nothing, the load
    /// was cancelled or the engine is in no scene. Any thread.
    osg::ref_ptr<osg::Node> createNode(const TileKey& key, ProgressCallback* progress);
    osg::ref_ptr<osg::Node> createStandaloneNode(const TileKey& key, ProgressCallback* progress);
    osg::ref_ptr<osg::Node> createTile(const TileKey& key) override;

    /// Does nothing without "incremental_update". A geographic extent from 170 to -170 degrees crosses the
    /// antimeridian; one that has no place in the map's reference system is ignored, with a warning.
    void invalidateRegion(const GeoExtent& extent, unsigned minLevel, unsigned maxLevel) override;
    void dirtyTerrain() override;
    /// Only before the first frame, as the pager threads read the options without a lock.
    void scaleHeights(float factor) override;

    /// Hides, or shows, the tiles that the modifier meets: those in the scene and those still to come.
    /// Null only takes the former modifier away.
    void setElevationModify(const ElevationModify* modifier, bool hide);
    osg::ref_ptr<const ElevationModify> getElevationModify() const { return _polytopeRegistry->get(); }

    void traverse(osg::NodeVisitor& visitor) override;

protected:
    ~KQTerrainEngineNode() override;

    void notifyExistingNodes(TerrainTileNodeCallback* callback) override;
    /// Gives the tiles a state set that fits the map as it is now.
    virtual void updateState();

private:
    class MPTerrainEngineNodeMapCallbackProxy;

    static constexpr const char* kLogTag = "[MPTerrainEngineNode] ";

    static void registerEngine(KQTerrainEngineNode& engine);

    // Tiles
    void limitFirstLOD(const Profile& profile);
    void addRootTiles();
    bool isInScene() const;
    KeyNodeFactory& getKeyNodeFactory();
    osg::ref_ptr<TileModelCompiler> createCompiler() const;
    void applyElevationModify();

    // Following the map
    void startFollowingMap();
    void stopFollowingMap();
    void onMapModelChanged(const MapModelChange& change);
    void onLayersChanged(const MapModelChange& change);
    void endBatch();
    void addImageLayer(ImageLayer* layer);
    void removeImageLayer(ImageLayer* layer);
    void shareLayer(ImageLayer& layer);
    void refresh();

    // Render state
    void reserveImageUnits();
    void installShaders(osg::StateSet& stateSet) const;
    void addSamplers(osg::StateSet& stateSet) const;
    void addUniformDefaults(osg::StateSet& stateSet) const;

    KQTerrainEngineOptions _terrainOptions;
    const UID _uid = Registry::instance()->createUID();
    TerrainNode* _terrain = nullptr; ///< A child of this node.

    bool _batchUpdateInProgress = false;
    bool _refreshRequired = false;
    bool _stateUpdateRequired = false;
    osg::ref_ptr<MapCallback> _mapCallback;
    /// Only for the thread that changes the map. Null before postInitialize().
    std::unique_ptr<MapFrame> _updateMapFrame;

    const osg::ref_ptr<TilePolytopeRegistry> _polytopeRegistry = new TilePolytopeRegistry("瓦片多面体求交器");
    const osg::ref_ptr<TileNodeRegistry> _liveTiles = new TileNodeRegistry("live", _polytopeRegistry);
    const osg::ref_ptr<ResourceReleaser> _releaser = new ResourceReleaser;
    osg::ref_ptr<TileModelFactory> _tileModelFactory;
    Threading::PerThread<osg::ref_ptr<KeyNodeFactory>> _perThreadKeyNodeFactories;

    int _primaryUnit = kNoImageUnit;
    int _secondaryUnit = kNoImageUnit;
    int _elevationUnit = kNoImageUnit;
    int _normalMapUnit = kNoImageUnit;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
