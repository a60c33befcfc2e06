/*
 * Fills a viewpoint from plain numbers in fixed units, and writes it out as text in the same
 * units, naming the observed node in place of the focal point while that node exists.
 */
#include "earth/geo/Viewpoint.h"

#include <sstream>

namespace osgEarth {

Viewpoint::Viewpoint(const std::string& name, double longitude, double latitude, double altitude,
                     double heading, double pitch, double range)
{
    _name = name;
    _focalPoint = GeoPoint(SpatialReference::wgs84(), longitude, latitude, altitude);
    _heading = Angle(heading, Units::DEGREES);
    _pitch = Angle(pitch, Units::DEGREES);
    _range = Distance(range, Units::METERS);
}

osg::ref_ptr<osg::Node> Viewpoint::getNode() const
{
    osg::ref_ptr<osg::Node> node;
    // Locking fails once the node is gone, which leaves the result null.
    _node.lock(node);
    return node;
}

std::string Viewpoint::toString() const
{
    std::ostringstream text;
    // The default of 6 digits would cut a longitude of -122.4194155 to -122.419.
    text.precision(10);
    if (const osg::ref_ptr<osg::Node> node = getNode())
        text << "node=\"" << node->getName() << '"';
    else
        text << "x=" << _focalPoint->x() << ", y=" << _focalPoint->y() << ", z=" << _focalPoint->z();
    text << ", heading=" << _heading->as(Units::DEGREES) << ", pitch=" << _pitch->as(Units::DEGREES)
         << ", range=" << _range->as(Units::METERS);
    return text.str();
}

} // namespace osgEarth
