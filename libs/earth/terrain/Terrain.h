#pragma once

#include "earth/geo/TileKey.h"

#include <osg/Node>
#include <osg/View>

namespace osgEarth {

class Terrain;

struct TerrainCallbackContext
{
    Terrain* terrain = nullptr;
};

class TerrainCallback : public osg::Referenced
{
public:
    /// Called in the update traversal, once the tile is in the scene.
    virtual void onTileAdded(const TileKey& key, osg::Node* graph, TerrainCallbackContext& context) = 0;
};

/// Questions about the tiles that are loaded, and notice of new ones.
class Terrain : public osg::Referenced
{
public:
    /// The point of the terrain at a window position, as an event of the view gives it.
    /// False, with `world` untouched, when there is none.
    bool getWorldCoordsUnderMouse(osg::View* view, float x, float y, osg::Vec3d& world) const;

    /// Any thread.
    void addTerrainCallback(TerrainCallback* callback);
    void removeTerrainCallback(TerrainCallback* callback);
    /// Called by the engine, on the pager thread that built the node.
    void notifyTileAdded(const TileKey& key, osg::Node* graph);
};

} // namespace osgEarth
