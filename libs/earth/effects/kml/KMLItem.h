#pragma once

#include "earth/geo/Viewpoint.h"
#include "earth/symbology/Color.h"

#include <ogr_geometry.h>

#include <list>

namespace osgEarth::Drivers {

enum class AltitudeMode
{
    OnGround,
    AboveGround,
    Absolute
};

struct KMLStyle
{
    Symbology::Color lineColor;
    float lineWidth = 2; ///< Pixels.
    Symbology::Color fillColor{1, 1, 1, 0.5f};
    Symbology::Color textColor;
    std::string iconFile;
    float iconScale = 1;
    std::optional<Symbology::Color> iconColor;
};

/// A document, a folder or a placemark.
struct KMLItem
{
    std::string name;
    bool visible = true;
    std::optional<Viewpoint> viewpoint;
    AltitudeMode viewpointAltitudeMode = AltitudeMode::OnGround;
    std::list<KMLItem> children;

    /// WGS 84 longitudes and latitudes. Null but for a placemark, and may be null for one.
    OGRGeometryUniquePtr geometry;
    AltitudeMode altitudeMode = AltitudeMode::OnGround;
    KMLStyle style;
};

} // namespace osgEarth::Drivers
