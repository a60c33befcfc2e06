#include "terrain_engine/TileNodeRegistry.h"

#include <algorithm>
#include <vector>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

/// Far more than there are loads under way at once. A build older than all of them counts as out of date.
constexpr std::size_t kMostInvalidationsKept = 64;

bool meets(const TileKey& key, const GeoExtent& extent, unsigned minLevel, unsigned maxLevel)
{
    return key.getLOD() >= minLevel && key.getLOD() <= maxLevel && key.getExtent().intersects(extent, false);
}

/// East and south, in the order in which a tile takes their edges. Of two tiles that share an edge, only one
/// needs to take the other's. The corner that four tiles share is then the south-eastern one's own, which the
/// southern one holds once it has taken its eastern neighbour's edge.
std::array<TileKey, 2> edgeSources(const TileKey& key)
{
    return {key.createNeighborKey(1, 0), key.createNeighborKey(0, 1)};
}

/// West, north and north-west, in the order in which they take a tile's edges again: those that hold its
/// edges or its corner. The north-western one takes that corner from the other two, so it goes last.
std::array<TileKey, 3> edgeTakers(const TileKey& key)
{
    return {key.createNeighborKey(-1, 0), key.createNeighborKey(0, -1), key.createNeighborKey(-1, -1)};
}

/// The keys of the next level whose neighbours may have a tile of this key as their parent: its children
/// and those around them.
std::vector<TileKey> keysBeside(const TileKey& key)
{
    constexpr int kFirst = -1, kLast = 2; // Around the two children on each side.
    const TileKey northWest = key.createChildKey(0);
    std::vector<TileKey> keys;
    for (int x = kFirst; x <= kLast; ++x)
        for (int y = kFirst; y <= kLast; ++y)
            if (const TileKey beside = northWest.createNeighborKey(x, y); beside.valid())
                keys.push_back(beside);
    return keys;
}

bool leftOut(const TileModel& model, const TileKey& neighborParent)
{
    const std::vector<TileKey>& keys = model.neighborParentsLeftOut;
    return std::find(keys.begin(), keys.end(), neighborParent) != keys.end();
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
    shareEdges(tile);
    redoEdgesBeside(tile);
}

bool TileNodeRegistry::remove(const TileNode& tile)
{
    const std::lock_guard lock(_tilesMutex);
    const auto found = _tiles.find(tile.getKey());
    if (found == _tiles.end() || found->second != &tile)
        return false;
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

TileNode* TileNodeRegistry::find(const TileKey& key) const
{
    const auto found = key.valid() ? _tiles.find(key) : _tiles.end();
    return found == _tiles.end() ? nullptr : found->second.get();
}

void TileNodeRegistry::takeEdges(TileNode& tile) const
{
    for (const TileKey& key : edgeSources(tile.getKey()))
        if (const TileNode* source = find(key))
            tile.notifyOfArrival(*source);
}

void TileNodeRegistry::shareEdges(TileNode& arrived)
{
    takeEdges(arrived);
    // Also when it replaces a tile, whose edges those beside it took, with corners that they took through
    // others: all of them again, so that what they hold does not hang on the order of arrival.
    for (const TileKey& key : edgeTakers(arrived.getKey()))
        if (TileNode* taker = find(key))
            takeEdges(*taker);
}

void TileNodeRegistry::redoEdgesBeside(TileNode& arrived)
{
    // The tiles of the next level that left out its heights, as it was out of date, can take them now.
    for (const TileKey& key : keysBeside(arrived.getKey())) {
        TileNode* beside = find(key);
        const TileModel* model = beside ? beside->getTileModel() : nullptr;
        if (model && leftOut(*model, arrived.getKey()) && arrived.hasHeightsAsNewAs(*model))
            beside->setEdgesToRedo();
    }

    // And a tile whose build left out heights that became current meanwhile.
    if (const TileModel* model = arrived.getTileModel())
        for (const TileKey& key : model->neighborParentsLeftOut)
            if (const TileNode* parent = find(key); parent && parent->hasHeightsAsNewAs(*model))
                arrived.setEdgesToRedo();
}

} // namespace osgEarth::Drivers::KQTerrainEngine
