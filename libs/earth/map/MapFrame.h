#pragma once

#include "earth/map/Map.h"

namespace osgEarth {

struct MapLayers;

/// A map's layers as they were at the last sync(). It only observes the map, is cheap to copy, and is not
/// locked: threads may read one together, but each that syncs needs its own.
class MapFrame
{
public:
    explicit MapFrame(const Map* map = nullptr);

    /// Cheap enough to ask for every tile of every frame. False once the map is gone.
    bool needsSync() const;
    /// True when that changed the frame.
    bool sync();
    Revision getRevision() const;
    /// Raised only by the changes of the map that may change its heights; never below 0.
    Revision getHeightsRevision() const;

    const Profile* getProfile() const;
    const MapInfo& getMapInfo() const;
    const MapOptions& getMapOptions() const;

    /// The references last until the next sync().
    const ImageLayerVector& imageLayers() const;
    const ElevationLayerVector& elevationLayers() const;
    const ModelLayerVector& modelLayers() const;
    const MaskLayerVector& terrainMaskLayers() const;

    /// The deepest "min_level" of the image and elevation layers.
    unsigned getHighestMinLevel() const;
    /// Whether no layer needs the network for the key.
    bool isCached(const TileKey& key) const;

    /// False, with the field untouched, when no elevation layer has real data for the key.
    bool populateHeightField(osg::HeightField& field, const TileKey& key, ProgressCallback* progress) const;

private:
    std::shared_ptr<const MapState> _state;
    std::shared_ptr<const MapLayers> _layers;
};

} // namespace osgEarth
