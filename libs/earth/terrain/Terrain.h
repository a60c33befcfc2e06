#pragma once

#include "earth/core/CallbackList.h"
#include "earth/geo/TileKey.h"

#include <osg/Node>
#include <osg/View>
#include <osg/observer_ptr>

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
    /// The graph holds the tiles, and is only observed.
    explicit Terrain(osg::Node* graph) : _graph(graph) {}

    /// The point of the terrain at a window position, as PickRay::under() takes it.
    /// False, with `world` untouched, when there is none.
    bool getWorldCoordsUnderMouse(osg::View* view, float x, float y, osg::Vec3d& world) const;

    /// Any thread.
    void addTerrainCallback(TerrainCallback* callback);
    void removeTerrainCallback(TerrainCallback* callback);
    /// Called by the engine, on the pager thread that built the node.
    void notifyTileAdded(const TileKey& key, osg::Node* graph);
    /// Tells the callbacks of the tiles that have joined the scene since. Update traversal.
    void deliverNotices();

protected:
    ~Terrain() override = default;

private:
    /// It does not keep its tile alive: the pager drops many before they ever reach the scene.
    struct Notice
    {
        TileKey key;
        osg::observer_ptr<osg::Node> tile;
    };

    using AddedTiles = std::vector<std::pair<TileKey, osg::ref_ptr<osg::Node>>>;
    AddedTiles takeAddedTiles();

    const osg::observer_ptr<osg::Node> _graph;
    CallbackList<TerrainCallback> _callbacks;
    std::mutex _noticesMutex;
    std::vector<Notice> _notices;
};

} // namespace osgEarth
