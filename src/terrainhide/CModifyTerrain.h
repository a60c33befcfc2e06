#pragma once

#include "earth/geo/GeoPoint.h"
#include "earth/symbology/Style.h"
#include "helpers/Export.h"

namespace osgEarth {
class MapNode;
}

/// Hides the terrain around a place, so that what lies under the ground shows.
///
/// Call it from one thread at a time, and only while no frame of the map is being rendered (see
/// IGlobeViewFactory::SuspendOnFramed). It does nothing to a null map node or one with another engine.
class VELTRIX_API CModifyTerrain
{
public:
    /// For drawing such a circle on the map.
    static osgEarth::Symbology::Style createStyle();

    /// Hides every tile that meets the circle, whole, now and as it is loaded. Tiles that an earlier circle
    /// hid stay hidden while they are loaded, and tiles without data of their own stay visible.
    /// The centre is taken to be in the map's coordinates, and the radius is in metres.
    static void HideRadiusTile(osgEarth::MapNode* mapNode, const osgEarth::GeoPoint& center, double radius);

    /// Shows all the tiles again.
    static void Reset(osgEarth::MapNode* mapNode);
};
