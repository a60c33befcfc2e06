#pragma once

#include "earth/effects/kml/Ground.h"

#include <osg/Node>

namespace osgEarth::Drivers {

/// The state for the group above all the shapes of a file.
osg::ref_ptr<osg::StateSet> createShapeState();

/// A line or a polygon of a placemark, in world coordinates. Parts that the map has no place for are left
/// out.
osg::ref_ptr<osg::Node> createLineShape(const OGRLineString& line, const KMLItem& placemark, Ground& ground);
osg::ref_ptr<osg::Node> createPolygonShape(const OGRPolygon& polygon, const KMLItem& placemark,
                                           Ground& ground);

} // namespace osgEarth::Drivers
