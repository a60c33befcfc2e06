#pragma once

#include "earth/map/ElevationLayer.h"
#include "earth/map/ImageLayer.h"
#include "earth/map/MapCallback.h"
#include "earth/map/MapOptions.h"
#include "earth/map/ModelLayer.h"

namespace osgEarth {

/// The layers of a map, bottom first. Any thread may read it; a MapFrame gives a steady view of it.
/// Change a map that is on screen only between frames, because its terrain is rebuilt at once.
class Map : public osg::Referenced
{
public:
    explicit Map(const MapOptions& options = {});

    const MapOptions& getMapOptions() const;
    const Profile* getProfile() const;
    const SpatialReference* getSRS() const;
    bool isGeocentric() const;

    /// Adding a layer opens it.
    void addImageLayer(ImageLayer* layer);
    void removeImageLayer(ImageLayer* layer);
    void moveImageLayer(ImageLayer* layer, unsigned newIndex);
    void addElevationLayer(ElevationLayer* layer);
    void removeElevationLayer(ElevationLayer* layer);
    void moveElevationLayer(ElevationLayer* layer, unsigned newIndex);
    void addModelLayer(ModelLayer* layer);
    void addTerrainMaskLayer(MaskLayer* layer);

    ImageLayerVector getImageLayers() const;
    ElevationLayerVector getElevationLayers() const;

    /// Brackets several changes, so that the terrain is rebuilt once.
    void beginUpdate();
    void endUpdate();

    void addMapCallback(MapCallback* callback) const;
    void removeMapCallback(MapCallback* callback) const;
};

} // namespace osgEarth
