#pragma once

#include "earth/map/Map.h"
#include "earth/terrain/Terrain.h"
#include "earth/terrain/TerrainEngine.h"
#include "earth/terrain/TerrainOptions.h"
#include "earth/terrain/TextureCompositor.h"

#include <osg/CoordinateSystemNode>

namespace osgEarth {

class TerrainEngineNode;

/// Changes how the terrain looks, as a rule through a shader on the engine's state set.
class TerrainEffect : public osg::Referenced
{
public:
    virtual void onInstall(TerrainEngineNode* engine) = 0;
};

/// Replaces the range by which an engine chooses a tile's level of detail; a negative result leaves it alone.
class ComputeRangeCallback : public osg::Referenced
{
public:
    virtual float operator()(osg::Node* node, osg::NodeVisitor& visitor) = 0;
};

/// The base of the node that draws a map's terrain. A MapNode gets one from the osgDB reader-writer of
/// "osgearth_engine_<driver>", adds it as its child, and then calls preInitialize() and postInitialize().
class TerrainEngineNode : public osg::CoordinateSystemNode,
                          public TerrainEngine,
                          public TerrainEngineRequirements
{
public:
    virtual void preInitialize(const Map* map, const TerrainOptions& options);
    virtual void postInitialize(const Map* map, const TerrainOptions& options);

    /// All three are null before preInitialize().
    const Map* getMap() const;
    Terrain* getTerrain() const;
    TextureCompositor* getResources() const;

    virtual const TerrainOptions& getTerrainOptions() const = 0;

    /// A tile of bare geometry that belongs to no scene, or null.
    virtual osg::ref_ptr<osg::Node> createTile(const TileKey& key) = 0;
    /// Has the tiles of those levels in the extent built again.
    virtual void invalidateRegion(const GeoExtent& extent, unsigned minLevel, unsigned maxLevel) = 0;
    /// Has all tiles built again. An override calls this last.
    virtual void dirtyTerrain();

    /// Multiplies the options' vertical scale, and has all tiles built again. Call it while no tile is
    /// loading, as before the first frame. An engine that has no relief ignores it.
    virtual void scaleHeights(float /*factor*/) {}

    void addEffect(TerrainEffect* effect);

    /// The callback is told of the tiles that exist, and then of each new one.
    void addTileNodeCallback(TerrainTileNodeCallback* callback);
    void notifyOfTerrainTileNodeCreation(const TileKey& key, osg::Node* node) override;

    /// Inline, as each paged tile asks for it in each cull.
    ComputeRangeCallback* getComputeRangeCallback() const { return _computeRangeCallback.get(); }
    void setComputeRangeCallback(ComputeRangeCallback* callback);

    /// Each rebuilds the terrain, if the textures were not required before.
    void requireElevationTextures();
    void requireParentTextures();
    bool elevationTexturesRequired() const override;
    bool normalTexturesRequired() const override;
    bool parentTexturesRequired() const override;

    /// Delivers the terrain's notices in the update traversal.
    void traverse(osg::NodeVisitor& visitor) override;

protected:
    TerrainEngineNode();
    ~TerrainEngineNode() override;

    virtual void notifyExistingNodes(TerrainTileNodeCallback* callback) = 0;
    /// For an engine that has not built its tiles yet.
    void requireNormalTextures();

private:
    void requireAndRebuild(std::atomic<bool>& requirement);

    osg::ref_ptr<const Map> _map;
    osg::ref_ptr<Terrain> _terrainInterface;
    osg::ref_ptr<TextureCompositor> _resources;
    std::vector<osg::ref_ptr<TerrainEffect>> _effects;
    CallbackList<TerrainTileNodeCallback> _tileNodeCallbacks;
    osg::ref_ptr<ComputeRangeCallback> _computeRangeCallback;
    std::atomic<bool> _elevationTexturesRequired{false};
    std::atomic<bool> _normalTexturesRequired{false};
    std::atomic<bool> _parentTexturesRequired{false};
};

} // namespace osgEarth
