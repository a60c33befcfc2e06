/*
 * Gives readers a snapshot of a map's layers that stays put until they ask for a newer one. A
 * frame shares two objects: the state, which may outlive the map, and one unchanging set of
 * layers, which sync() swaps for the latest. The getters and the queries by key read only what the
 * frame holds, so they take none of the map's locks.
 */
#include "earth/map/MapFrame.h"

#include "earth/map/MapState.h"

#include <algorithm>

namespace osgEarth {
namespace {

std::shared_ptr<const MapState> stateOfNoMap()
{
    // One static state serves each frame without a map, so the getters can dereference it without
    // a check. Its revision stays kNoRevision, so such a frame never asks for a sync.
    static const auto state = std::make_shared<const MapState>(MapOptions(), nullptr);
    return state;
}

template <typename Visit>
void forEachEnabledTerrainLayer(const MapLayers& layers, Visit visit)
{
    const auto visitAll = [&](const auto& ofOneKind) {
        for (const auto& layer : ofOneKind)
            if (layer->getEnabled())
                visit(*layer);
    };
    visitAll(layers.images);
    visitAll(layers.elevations);
}

} // namespace

// _layers is read through _state, so _state has to stay declared first.
MapFrame::MapFrame(const Map* map)
    : _state(map ? map->_state : stateOfNoMap()), _layers(_state->latestLayers())
{}

bool MapFrame::needsSync() const
{
    // Read once, so that both tests below see the same value even if the map publishes in between.
    const Revision latest = _state->revision;
    return latest != kNoRevision && latest != _layers->revision;
}

bool MapFrame::sync()
{
    // The map may go between the two calls. latestLayers() is then null, and the frame keeps its
    // old layers.
    std::shared_ptr<const MapLayers> latest = needsSync() ? _state->latestLayers() : nullptr;
    if (!latest)
        return false;
    _layers = std::move(latest);
    return true;
}

Revision MapFrame::getRevision() const
{
    return _layers->revision;
}

Revision MapFrame::getHeightsRevision() const
{
    return _layers->heightsRevision;
}

const Profile* MapFrame::getProfile() const
{
    return _state->info.getProfile();
}

const MapInfo& MapFrame::getMapInfo() const
{
    return _state->info;
}

const MapOptions& MapFrame::getMapOptions() const
{
    return _state->options;
}

const ImageLayerVector& MapFrame::imageLayers() const
{
    return _layers->images;
}

const ElevationLayerVector& MapFrame::elevationLayers() const
{
    return _layers->elevations;
}

const ModelLayerVector& MapFrame::modelLayers() const
{
    return _layers->models;
}

const MaskLayerVector& MapFrame::terrainMaskLayers() const
{
    return _layers->masks;
}

unsigned MapFrame::getHighestMinLevel() const
{
    // Enabled layers with minimum levels 0, 5 and 3 give 5; without an enabled layer the result is
    // 0.
    unsigned highest = 0;
    forEachEnabledTerrainLayer(
        *_layers, [&](const TerrainLayer& layer) { highest = std::max(highest, layer.getMinLevel()); });
    return highest;
}

bool MapFrame::isCached(const TileKey& key) const
{
    // With no enabled layer the key counts as cached. After the first layer that says no, the &&
    // keeps the others from being asked.
    bool cached = true;
    forEachEnabledTerrainLayer(*_layers,
                               [&](const TerrainLayer& layer) { cached = cached && layer.isCached(key); });
    return cached;
}

bool MapFrame::populateHeightField(osg::HeightField& field, const TileKey& key,
                                   ProgressCallback* progress) const
{
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    return osgEarth::populateHeightField(_layers->elevations, field, key,
                                         *getMapOptions().elevationInterpolation(), progress);
}

} // namespace osgEarth
