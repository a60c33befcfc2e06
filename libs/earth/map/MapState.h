#pragma once

#include "earth/map/Map.h"

#include <mutex>

namespace osgEarth {

/// A map's layers at one revision. It never changes once it is published, so any number of frames share it.
struct MapLayers
{
    Revision revision = kNoRevision;
    /// Moves only with a change that may change the terrain's heights: one of the elevation layers.
    Revision heightsRevision = 0;
    ImageLayerVector images;
    ElevationLayerVector elevations;
    ModelLayerVector models;
    MaskLayerVector masks;
};

/// What a map shares with its frames, which may outlive it.
struct MapState
{
    MapState(const MapOptions& mapOptions, const Profile* profile) : options(mapOptions), info(profile) {}

    std::shared_ptr<const MapLayers> latestLayers() const
    {
        const std::lock_guard lock(mutex);
        return layers;
    }

    const MapOptions options;
    const MapInfo info;

    mutable std::mutex mutex;
    /// Guarded by the mutex. Empty once the map is gone.
    std::shared_ptr<const MapLayers> layers = std::make_shared<MapLayers>();
    /// That of `layers`, for reading without the lock; kNoRevision once the map is gone.
    std::atomic<Revision> revision{kNoRevision};
};

} // namespace osgEarth
