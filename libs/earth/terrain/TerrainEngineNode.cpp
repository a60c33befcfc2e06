/*
 * Holds what terrain engines share: the map, the Terrain interface, the texture compositor, and
 * the callbacks and texture requirements for their tiles. preInitialize() creates the shared
 * objects, and postInitialize() takes the coordinate system from the map. The requirements are
 * atomic flags that are raised here and not lowered again.
 */
#include "earth/terrain/TerrainEngineNode.h"

#include <osg/NodeVisitor>

namespace osgEarth {

TerrainEngineNode::TerrainEngineNode()
{
    // The terrain's notices need the update traversal, even when no tile does.
    setNumChildrenRequiringUpdateTraversal(1);
}

TerrainEngineNode::~TerrainEngineNode() = default;

void TerrainEngineNode::preInitialize(const Map* map, const TerrainOptions& /*options*/)
{
    _map = map;
    // Terrain only observes this node, so the two do not keep each other alive.
    _terrainInterface = new Terrain(this);
    _resources = new TextureCompositor;
}

void TerrainEngineNode::postInitialize(const Map* map, const TerrainOptions& /*options*/)
{
    const SpatialReference& srs = *map->getSRS();
    setFormat("WKT");
    setCoordinateSystem(srs.getWKT());
    // Without an ellipsoid OSG takes the z axis for up, which suits a flat map.
    setEllipsoidModel(map->isGeocentric() ? new osg::EllipsoidModel(*srs.getEllipsoid()) : nullptr);
}

const Map* TerrainEngineNode::getMap() const
{
    return _map;
}

Terrain* TerrainEngineNode::getTerrain() const
{
    return _terrainInterface;
}

TextureCompositor* TerrainEngineNode::getResources() const
{
    return _resources;
}

void TerrainEngineNode::dirtyTerrain()
{
    dirtyBound();
}

void TerrainEngineNode::addEffect(TerrainEffect* effect)
{
    if (!effect)
        return;
    // Held before onInstall() runs, so that an effect with no other owner survives a reference
    // taken and dropped in there.
    _effects.emplace_back(effect);
    effect->onInstall(this);
}

void TerrainEngineNode::addTileNodeCallback(TerrainTileNodeCallback* callback)
{
    if (!callback)
        return;
    // In this order, a tile that is built meanwhile may be reported twice, rather than not at all.
    _tileNodeCallbacks.add(callback);
    notifyExistingNodes(callback);
}

void TerrainEngineNode::notifyOfTerrainTileNodeCreation(const TileKey& key, osg::Node* node)
{
    for (const auto& callback : _tileNodeCallbacks.copy())
        callback->onTileCreated(key, node);
}

void TerrainEngineNode::setComputeRangeCallback(ComputeRangeCallback* callback)
{
    _computeRangeCallback = callback;
}

void TerrainEngineNode::requireElevationTextures()
{
    requireAndRebuild(_elevationTexturesRequired);
}

void TerrainEngineNode::requireParentTextures()
{
    requireAndRebuild(_parentTexturesRequired);
}

void TerrainEngineNode::requireNormalTextures()
{
    // Rebuilds nothing, so tiles that exist already would stay as they are.
    _normalTexturesRequired = true;
}

void TerrainEngineNode::requireAndRebuild(std::atomic<bool>& requirement)
{
    // exchange() returns the old value, so only the first of several calls rebuilds, even when
    // they coincide. Before preInitialize() there is no map, and raising the flag is enough for
    // the tiles to come.
    if (!requirement.exchange(true) && _map)
        dirtyTerrain();
}

bool TerrainEngineNode::elevationTexturesRequired() const
{
    return _elevationTexturesRequired;
}

bool TerrainEngineNode::normalTexturesRequired() const
{
    return _normalTexturesRequired;
}

bool TerrainEngineNode::parentTexturesRequired() const
{
    return _parentTexturesRequired;
}

void TerrainEngineNode::traverse(osg::NodeVisitor& visitor)
{
    // The interface may still be null, as the engine joins the scene before preInitialize() is
    // called.
    if (visitor.getVisitorType() == osg::NodeVisitor::UPDATE_VISITOR && _terrainInterface)
        _terrainInterface->deliverNotices();
    osg::CoordinateSystemNode::traverse(visitor);
}

} // namespace osgEarth
