/*
 * Turns a point into WGS 84 degrees, checks them once, and leaves the notation to the subclass.
 * Subclasses can therefore count on a finite longitude within 180 degrees and a latitude within
 * 90.
 */
#include "earth/effects/Formatter.h"

#include "earth/core/StringUtils.h"

#include <GeographicLib/DMS.hpp>
#include <GeographicLib/GeoCoords.hpp>
#include <GeographicLib/MGRS.hpp>

namespace osgEarth::Util {

using GeographicLib::DMS;

std::string Formatter::format(const GeoPoint& point) const
{
    const GeoPoint degrees = point.transform(SpatialReference::wgs84());
    const bool isOnEarth = degrees.isValid() && std::isfinite(degrees.x()) && std::abs(degrees.y()) <= 90;
    // Wraps the longitude, so that 190 becomes -170.
    return isOnEarth ? formatDegrees(degrees.y(), std::remainder(degrees.x(), 360.0)) : "";
}

std::string LatLongFormatter::formatDegrees(double latitude, double longitude) const
{
    constexpr unsigned kDecimalsOfDegrees = 5;
    constexpr unsigned kDecimalsOfSeconds = 2;
    const auto encode = [this](double angle, DMS::flag axis) {
        if (_format == FORMAT_DEGREES_MINUTES_SECONDS)
            return DMS::Encode(angle, DMS::SECOND, kDecimalsOfSeconds, axis);
        std::string text = DMS::Encode(angle, DMS::DEGREE, kDecimalsOfDegrees, axis);
        // In this format the library writes no degree sign: "12.34568N" becomes "12.34568dN", as
        // the hemisphere is one last letter.
        return text.insert(text.size() - 1, "d");
    };
    std::string text = encode(latitude, DMS::LATITUDE) + ", " + encode(longitude, DMS::LONGITUDE);
    // Done last, on the joined text, since the sign takes two bytes in UTF-8.
    replaceIn(text, "d", "°");
    return text;
}

std::string MGRSFormatter::formatDegrees(double latitude, double longitude) const
{
    // Decoding splits the compact reference into its groups: "38SMB4414084706" becomes "38S MB
    // 44140 84706".
    const std::string reference = GeographicLib::GeoCoords(latitude, longitude).MGRSRepresentation();
    std::string zone, square, easting, northing;
    GeographicLib::MGRS::Decode(reference, zone, square, easting, northing);
    return zone + " " + square + " " + easting + " " + northing;
}

} // namespace osgEarth::Util
