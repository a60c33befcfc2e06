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
    /// The widest circle, in metres, that is hidden as it is wherever its centre lies: about a quarter of the
    /// way round the earth. The terrain is hidden inside the cone from the earth's centre through the circle,
    /// which holds the circle only while it is convex; on the equator it stops being so just beyond this.
    /// A wider circle hides less, and one wider than a hemisphere the cap on the far side of the earth.
    static constexpr double kLargestRadius = 9985000.0;

    /// For drawing such a circle on the map.
    static osgEarth::Symbology::Style createStyle();

    /// Hides every tile that meets the circle, whole, now and as it is loaded. Tiles that an earlier circle
    /// hid stay hidden while they are loaded, and tiles without data of their own stay visible.
    /// The centre is taken to be in the map's coordinates, and the radius is in metres.
    static void HideRadiusTile(osgEarth::MapNode* mapNode, const osgEarth::GeoPoint& center, double radius);

    /// Shows all the tiles again.
    static void Reset(osgEarth::MapNode* mapNode);
};
