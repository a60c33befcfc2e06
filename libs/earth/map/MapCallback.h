#pragma once

#include "earth/geo/MapInfo.h"
#include "earth/map/Layer.h"

namespace osgEarth {

struct MapModelChange
{
    enum ActionType
    {
        BEGIN_BATCH_UPDATE,
        END_BATCH_UPDATE,
        ADD_IMAGE_LAYER,
        REMOVE_IMAGE_LAYER,
        MOVE_IMAGE_LAYER,
        ADD_ELEVATION_LAYER,
        REMOVE_ELEVATION_LAYER,
        MOVE_ELEVATION_LAYER,
        TOGGLE_ELEVATION_LAYER,
        ADD_MODEL_LAYER,
        ADD_MASK_LAYER
    };

    ActionType action;
    osg::ref_ptr<Layer> layer; ///< Null for the two batch actions.
    unsigned firstIndex = 0;   ///< Where a moved layer was.
    unsigned secondIndex = 0;  ///< Where it is now.
};

/// Told of a map's changes, on the thread that made them and outside the map's lock.
class MapCallback : public osg::Referenced
{
public:
    virtual void onMapInfoEstablished(const MapInfo& /*info*/) {}
    virtual void onMapModelChanged(const MapModelChange& /*change*/) {}
};

} // namespace osgEarth
