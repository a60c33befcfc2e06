#include "terrain_engine/TileNodeRegistry.h"

#include "earth/core/Notify.h"

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

constexpr const char* kLogTag = "[TileNodeRegistry] ";
/// Far more than there are loads under way at once. A build older than all of them counts as out of date.
constexpr std::size_t kMostInvalidationsKept = 64;

bool meets(const TileKey& key, const GeoExtent& extent, unsigned minLevel, unsigned maxLevel)
{
    return key.getLOD() >= minLevel && key.getLOD() <= maxLevel && key.getExtent().intersects(extent, false);
}

/// East and south. Of two tiles that share an edge, only one needs to take the other's.
std::array<TileKey, 2> awaitedNeighbors(const TileKey& key)
{
    return {key.createNeighborKey(1, 0), key.createNeighborKey(0, 1)};
}

} // namespace

void TileNodeRegistry::setRevisioningEnabled(bool enabled)
{
    const std::lock_guard lock(_tilesMutex);
    _revisioningEnabled = enabled;
}

void TileNodeRegistry::setMapRevision(Revision revision)
{
    const std::lock_guard lock(_tilesMutex);
    if (!_revisioningEnabled || _mapRevision == revision)
        return;
    _mapRevision = revision;
    for (const auto& [key, tile] : _tiles)
        tile->setMapRevision(revision);
}

void TileNodeRegistry::setDirty(const GeoExtent& extent, unsigned minLevel, unsigned maxLevel)
{
    const std::lock_guard lock(_tilesMutex);
    for (const auto& [key, tile] : _tiles)
        if (meets(key, extent, minLevel, maxLevel))
            tile->setOutOfDate();

    _invalidations.push_back({_generation + 1, extent, minLevel, maxLevel});
    if (_invalidations.size() > kMostInvalidationsKept) {
        _forgottenGeneration = _invalidations.front().generation;
        _invalidations.pop_front();
    }
    // Last, so that a build that finds the new generation also finds its parent marked.
    ++_generation;
}

bool TileNodeRegistry::missedAnInvalidation(const TileNode& tile) const
{
    const TileModel* model = tile.getTileModel();
    if (!model || model->generation == _generation)
        return false;
    if (model->generation < _forgottenGeneration)
        return true;
    return std::any_of(_invalidations.begin(), _invalidations.end(), [&](const Invalidation& invalidation) {
        return invalidation.generation > model->generation &&
               meets(tile.getKey(), invalidation.extent, invalidation.minLevel, invalidation.maxLevel);
    });
}

void TileNodeRegistry::add(TileNode& tile)
{
    if (_modifiers)
        _modifiers->applyToTile(tile);

    const std::lock_guard lock(_tilesMutex);
    _tiles[tile.getKey()] = &tile;
    if (_revisioningEnabled)
        tile.setMapRevision(_mapRevision);
    // Its data may have been read before the region was invalidated, though it arrives after.
    if (missedAnInvalidation(tile))
        tile.setOutOfDate();
    notifyWaitingTiles(tile);
    for (const TileKey& neighbor : awaitedNeighbors(tile.getKey()))
        if (neighbor.valid())
            startListeningFor(neighbor, tile);
}

bool TileNodeRegistry::remove(const TileNode& tile)
{
    const std::lock_guard lock(_tilesMutex);
    const auto found = _tiles.find(tile.getKey());
    if (found == _tiles.end() || found->second != &tile)
        return false;
    for (const TileKey& neighbor : awaitedNeighbors(tile.getKey()))
        stopListeningFor(neighbor, tile.getKey());
    _tiles.erase(found);
    return true;
}

void TileNodeRegistry::releaseAll(ResourceReleaser& releaser)
{
    ResourceReleaser::ObjectList released;
    {
        const std::lock_guard lock(_tilesMutex);
        for (const auto& [key, tile] : _tiles)
            released.emplace_back(tile);
        _tiles.clear();
        _notifiers.clear();
        _invalidations.clear();
        _forgottenGeneration = ++_generation;
    }
    releaser.push(released);
}

osg::ref_ptr<TileNode> TileNodeRegistry::get(const TileKey& key) const
{
    const std::lock_guard lock(_tilesMutex);
    const auto found = _tiles.find(key);
    return found == _tiles.end() ? nullptr : found->second;
}

TileNodeRegistry::TileNodeMap TileNodeRegistry::copyTiles() const
{
    const std::lock_guard lock(_tilesMutex);
    return _tiles;
}

void TileNodeRegistry::run(const ConstOperation& operation) const
{
    const std::lock_guard lock(_tilesMutex);
    operation(_tiles);
}

void TileNodeRegistry::notifyWaitingTiles(const TileNode& arrived)
{
    const auto waiting = _notifiers.extract(arrived.getKey());
    if (!waiting)
        return;
    for (const TileKey& key : waiting.mapped())
        if (const auto found = _tiles.find(key); found != _tiles.end())
            found->second->notifyOfArrival(arrived);
}

void TileNodeRegistry::startListeningFor(const TileKey& awaited, TileNode& waiting)
{
    const auto found = _tiles.find(awaited);
    const bool isThere = found != _tiles.end();
    OE_DEBUG << kLogTag << waiting.getKey().str() << " listened for " << awaited.str()
             << (isThere ? ", but it was already in the repo.\n" : ".\n");
    if (isThere)
        waiting.notifyOfArrival(*found->second);
    else
        _notifiers[awaited].insert(waiting.getKey());
}

void TileNodeRegistry::stopListeningFor(const TileKey& awaited, const TileKey& waiting)
{
    const auto found = _notifiers.find(awaited);
    if (found == _notifiers.end())
        return;
    found->second.erase(waiting);
    if (found->second.empty())
        _notifiers.erase(found);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
