/*
 * Keeps a map's layer lists as snapshots that are replaced, not edited. Each layer change goes
 * through change(), which copies the current lists under the lock, lets an edit alter the copy,
 * publishes it with a new revision and tells the callbacks after unlocking. Readers that hold an
 * older snapshot keep it intact. Showing or hiding an elevation layer takes the same path through
 * a watcher that the map attaches to the layer.
 */
#include "earth/map/Map.h"

#include "earth/map/MapState.h"

#include <osg/observer_ptr>

#include <algorithm>

namespace osgEarth {
namespace {

using Action = MapModelChange::ActionType;
using OptionalChange = std::optional<MapModelChange>;

template <typename T>
using Layers = std::vector<osg::ref_ptr<T>>;

template <typename T>
bool contains(const Layers<T>& layers, const Layer* layer)
{
    return std::any_of(layers.begin(), layers.end(),
                       [layer](const auto& held) { return held.get() == layer; });
}

// The duplicate test runs on the copy made under the lock, so two threads adding the same layer
// cannot both succeed.
template <typename T>
OptionalChange append(Layers<T>& layers, T* layer, Action action)
{
    if (!layer || contains(layers, layer))
        return std::nullopt;
    layers.emplace_back(layer);
    return MapModelChange{action, layer};
}

template <typename T>
OptionalChange erase(Layers<T>& layers, T* layer, Action action)
{
    const auto found = std::find(layers.begin(), layers.end(), layer);
    if (found == layers.end())
        return std::nullopt;
    // The change takes a reference before the list gives up its own, so the layer outlives the
    // erase and reorder() can insert it again.
    MapModelChange change{action, layer};
    change.firstIndex = unsigned(found - layers.begin());
    layers.erase(found);
    return change;
}

/// An index beyond the top stands for the top.
template <typename T>
OptionalChange reorder(Layers<T>& layers, T* layer, unsigned newIndex, Action action)
{
    OptionalChange change = erase(layers, layer, action);
    if (change) {
        // The index counts positions after the removal. Moving A to 2 in A B C D leaves B C D and
        // then gives B C A D; index 9 is cut to 3 and gives B C D A.
        change->secondIndex = std::min(newIndex, unsigned(layers.size()));
        layers.emplace(layers.begin() + change->secondIndex, layer);
    }
    return change;
}

const Profile* profileOf(const MapOptions& options)
{
    return options.profile()->valid() ? options.profile()->get() : Profile::globalGeodetic();
}

// Actions listed here also raise heightsRevision in change(). A new action that alters the
// terrain's shape has to be added, or that count would miss it.
bool changesHeights(Action action)
{
    switch (action) {
    case Action::ADD_ELEVATION_LAYER:
    case Action::REMOVE_ELEVATION_LAYER:
    case Action::MOVE_ELEVATION_LAYER:
    case Action::TOGGLE_ELEVATION_LAYER:
        return true;
    default:
        return false;
    }
}

/// The caller holds the state's lock, unless nobody else knows the state yet.
void publish(MapState& state, MapLayers layers)
{
    // The count goes up before the snapshot is made, so the snapshot and the state carry the same
    // revision.
    ++layers.revision;
    state.layers = std::make_shared<MapLayers>(std::move(layers));
    state.revision = state.layers->revision;
}

} // namespace

template <typename Edit>
void Map::change(Edit edit)
{
    OptionalChange made;
    {
        const std::lock_guard lock(_state->mutex);
        // Copies the lists but not the layers, which stay shared with the older snapshots.
        MapLayers layers = *_state->layers;
        made = edit(layers);
        // An edit without effect leaves the revision as it was and tells nobody.
        if (!made)
            return;
        if (changesHeights(made->action))
            ++layers.heightsRevision;
        publish(*_state, std::move(layers));
    }
    // Called after the lock is released, so that a callback can read the map, and finds the change
    // already published.
    notify(*made);
}

/// Showing or hiding an elevation layer changes the terrain's shape, so it counts as a change of the map.
class Map::VisibilityWatcher : public ElevationLayerCallback
{
public:
    explicit VisibilityWatcher(Map* map) : _map(map) {}

    void onVisibleChanged(TerrainLayer* layer) override
    {
        // The map owns the watcher, so a counted reference back would keep both alive for good.
        // Locking the observer fails once the map is going away, and otherwise holds the map until
        // the change is done.
        if (osg::ref_ptr<Map> map; _map.lock(map))
            map->change([layer](MapLayers&) {
                // No list is altered, but returning a change is enough to publish new revisions
                // and notify the callbacks.
                return MapModelChange{Action::TOGGLE_ELEVATION_LAYER, layer};
            });
    }

private:
    osg::observer_ptr<Map> _map;
};

Map::Map(const MapOptions& options)
    : _state(std::make_shared<MapState>(options, profileOf(options))),
      _visibilityWatcher(new VisibilityWatcher(this))
{
    // Gives the state an empty snapshot at once, so that readers find one before the first layer
    // is added.
    publish(*_state, {});
}

Map::~Map()
{
    // The layers go after the lock is released, and do not linger with the frames that outlive the map.
    const std::shared_ptr<const MapLayers> last = _state->latestLayers();
    // Layers can outlive the map, so they must not keep its watcher.
    for (const auto& layer : last->elevations)
        layer->removeCallback(_visibilityWatcher);

    const std::lock_guard lock(_state->mutex);
    _state->revision = kNoRevision;
    _state->layers.reset();
}

const MapOptions& Map::getMapOptions() const
{
    return _state->options;
}

const Profile* Map::getProfile() const
{
    return _state->info.getProfile();
}

const SpatialReference* Map::getSRS() const
{
    return getProfile()->getSRS();
}

bool Map::isGeocentric() const
{
    return _state->info.isGeocentric();
}

void Map::addImageLayer(ImageLayer* layer)
{
    // Tested before opening, so that a layer the map already has is not opened again. append()
    // repeats the test under the lock, since another thread may have added the layer in between.
    if (!layer || contains(getImageLayers(), layer))
        return;
    layer->open(getProfile());
    change([=](MapLayers& layers) { return append(layers.images, layer, Action::ADD_IMAGE_LAYER); });
}

void Map::removeImageLayer(ImageLayer* layer)
{
    change([=](MapLayers& layers) { return erase(layers.images, layer, Action::REMOVE_IMAGE_LAYER); });
}

void Map::moveImageLayer(ImageLayer* layer, unsigned newIndex)
{
    change(
        [=](MapLayers& layers) { return reorder(layers.images, layer, newIndex, Action::MOVE_IMAGE_LAYER); });
}

void Map::addElevationLayer(ElevationLayer* layer)
{
    if (!layer || contains(getElevationLayers(), layer))
        return;
    layer->open(getProfile());
    // Before the engine adds its own callback, so that it finds the new revision when it is told.
    layer->addCallback(_visibilityWatcher);
    change([=](MapLayers& layers) { return append(layers.elevations, layer, Action::ADD_ELEVATION_LAYER); });
}

void Map::removeElevationLayer(ElevationLayer* layer)
{
    // Detached first, so that a toggle during the removal is no longer reported as a change of
    // this map.
    if (layer)
        layer->removeCallback(_visibilityWatcher);
    change(
        [=](MapLayers& layers) { return erase(layers.elevations, layer, Action::REMOVE_ELEVATION_LAYER); });
}

void Map::moveElevationLayer(ElevationLayer* layer, unsigned newIndex)
{
    change([=](MapLayers& layers) {
        return reorder(layers.elevations, layer, newIndex, Action::MOVE_ELEVATION_LAYER);
    });
}

void Map::addModelLayer(ModelLayer* layer)
{
    change([=](MapLayers& layers) { return append(layers.models, layer, Action::ADD_MODEL_LAYER); });
}

void Map::addTerrainMaskLayer(MaskLayer* layer)
{
    change([=](MapLayers& layers) { return append(layers.masks, layer, Action::ADD_MASK_LAYER); });
}

ImageLayerVector Map::getImageLayers() const
{
    // Returns a copy of the list, whose references keep the layers alive even if they are removed
    // from the map meanwhile.
    return _state->latestLayers()->images;
}

ElevationLayerVector Map::getElevationLayers() const
{
    return _state->latestLayers()->elevations;
}

void Map::beginUpdate()
{
    // Batches can nest, and only the outermost pair is reported: two begins and two ends notify at
    // the first begin and the last end. Changes in between are still published and notified one by
    // one.
    if (++_openBatches == 1)
        notify({Action::BEGIN_BATCH_UPDATE, nullptr});
}

void Map::endUpdate()
{
    if (--_openBatches == 0)
        notify({Action::END_BATCH_UPDATE, nullptr});
}

void Map::addMapCallback(MapCallback* callback) const
{
    _callbacks.add(callback);
}

void Map::removeMapCallback(MapCallback* callback) const
{
    _callbacks.remove(callback);
}

void Map::notify(const MapModelChange& change) const
{
    // Loops over a copy, so that a callback may add or remove callbacks without disturbing the
    // loop.
    for (const auto& callback : _callbacks.copy())
        callback->onMapModelChanged(change);
}

} // namespace osgEarth
