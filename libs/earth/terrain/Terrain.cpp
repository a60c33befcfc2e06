/*
 * Answers picks against the tile graph and tells callbacks of new tiles. Notices wait in a list
 * under a mutex: notifyTileAdded() files them, and deliverNotices() later takes out those whose
 * tile has gained a parent. The graph and the waiting tiles are only observed, so each use first
 * locks them into a ref_ptr.
 */
#include "earth/terrain/Terrain.h"

#include "earth/terrain/PickRay.h"

namespace osgEarth {

bool Terrain::getWorldCoordsUnderMouse(osg::View* view, float x, float y, osg::Vec3d& world) const
{
    const std::optional<PickRay> ray = PickRay::under(view, x, y);
    osg::ref_ptr<osg::Node> graph;
    if (!ray || !_graph.lock(graph))
        return false;
    const std::optional<osg::Vec3d> hit = ray->firstHit(*graph);
    if (hit)
        world = *hit;
    return hit.has_value();
}

void Terrain::addTerrainCallback(TerrainCallback* callback)
{
    _callbacks.add(callback);
}

void Terrain::removeTerrainCallback(TerrainCallback* callback)
{
    _callbacks.remove(callback);
}

void Terrain::notifyTileAdded(const TileKey& key, osg::Node* graph)
{
    // Weeded here too, as a terrain that is loaded from but never updated would collect them without end.
    const auto isGone = [](const Notice& notice) {
        osg::ref_ptr<osg::Node> tile;
        return !notice.tile.lock(tile);
    };
    const std::lock_guard lock(_noticesMutex);
    _notices.erase(std::remove_if(_notices.begin(), _notices.end(), isGone), _notices.end());
    _notices.push_back({key, graph});
}

void Terrain::deliverNotices()
{
    TerrainCallbackContext context{this};
    // The notices are taken out first, so no callback runs under _noticesMutex, and one that
    // causes a new notice does not deadlock. The callbacks are copied anew for each tile, so one
    // removed meanwhile misses the next tile.
    for (const auto& [key, tile] : takeAddedTiles())
        for (const auto& callback : _callbacks.copy())
            callback->onTileAdded(key, tile, context);
}

Terrain::AddedTiles Terrain::takeAddedTiles()
{
    AddedTiles added;
    std::vector<Notice> stillWaiting;
    const std::lock_guard lock(_noticesMutex);
    for (const Notice& notice : _notices) {
        osg::ref_ptr<osg::Node> tile;
        if (!notice.tile.lock(tile))
            continue;
        // A tile has no parent until the pager merges it.
        if (tile->getNumParents() > 0)
            added.emplace_back(notice.key, tile);
        else
            stillWaiting.push_back(notice);
    }
    // Notices whose tile is gone are in neither list, and so end here.
    _notices = std::move(stillWaiting);
    return added;
}

} // namespace osgEarth
