/*
 * Builds a circle as a polygon by stepping the radius from the centre at evenly spaced bearings,
 * along the ellipsoid or in the plane as the spatial reference demands.
 */
#include "earth/symbology/GeometryFactory.h"

#include <GeographicLib/Geodesic.hpp>

namespace osgEarth::Symbology {
namespace {

constexpr double kFullTurnDegrees = 360.0;

/// The bearing is in degrees, clockwise from north.
osg::Vec3d stepOnEllipsoid(const osg::EllipsoidModel& ellipsoid, const osg::Vec3d& from, double bearing,
                           double metres)
{
    const double flattening = 1.0 - ellipsoid.getRadiusPolar() / ellipsoid.getRadiusEquator();
    // Starts as a copy to keep the height, as Direct() sets only latitude and longitude. It takes
    // latitude first, hence y before x.
    osg::Vec3d to = from;
    GeographicLib::Geodesic(ellipsoid.getRadiusEquator(), flattening)
        .Direct(from.y(), from.x(), bearing, metres, to.y(), to.x());
    return to;
}

osg::Vec3d stepInPlane(const osg::Vec3d& from, double bearing, double metres)
{
    const double radians = osg::DegreesToRadians(bearing);
    // A bearing starts at north, so sine goes with x: 90 degrees leads to (1, 0), due east.
    return from + osg::Vec3d(std::sin(radians), std::cos(radians), 0.0) * metres;
}

} // namespace

osg::ref_ptr<Geometry> GeometryFactory::createCircle(const osg::Vec3d& center, const Distance& radius,
                                                     unsigned segments) const
{
    const double metres = radius.as(Units::METERS);
    osg::ref_ptr<Geometry> circle = new Polygon;
    for (unsigned i = 0; i < segments; ++i) {
        // Bearings grow clockwise, so the minus sign makes the outline counter-clockwise. Four
        // segments give 0, -90, -180 and -270: north, west, south, east. With no segments the loop
        // is skipped and the polygon is empty.
        const double bearing = -kFullTurnDegrees * i / segments;
        circle->push_back(_srs->isGeographic()
                              ? stepOnEllipsoid(*_srs->getEllipsoid(), center, bearing, metres)
                              : stepInPlane(center, bearing, metres));
    }
    return circle;
}

} // namespace osgEarth::Symbology
