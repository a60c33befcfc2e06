#pragma once

#include "earth/core/CallbackList.h"
#include "earth/map/ElevationLayer.h"
#include "earth/map/ImageLayer.h"
#include "earth/map/MapCallback.h"
#include "earth/map/MapOptions.h"
#include "earth/map/ModelLayer.h"

#include <atomic>
#include <memory>

namespace osgEarth {

struct MapState;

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

    /// Adding a layer opens it. Null, and a layer that the map already has, are ignored.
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

protected:
    ~Map() override;

private:
    friend class MapFrame;
    class VisibilityWatcher;

    /// Publishes the layers as `edit` leaves them, and tells the callbacks of the change that it returns.
    /// An edit that returns none changes nothing.
    template <typename Edit>
    void change(Edit edit);
    void notify(const MapModelChange& change) const;

    const std::shared_ptr<MapState> _state;
    const osg::ref_ptr<ElevationLayerCallback> _visibilityWatcher;
    std::atomic<int> _openBatches{0};
    mutable CallbackList<MapCallback> _callbacks;
};

} // namespace osgEarth
