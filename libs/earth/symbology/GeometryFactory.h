#pragma once

#include "earth/core/Units.h"
#include "earth/geo/SpatialReference.h"
#include "earth/symbology/Geometry.h"

namespace osgEarth::Symbology {

/// Makes shapes in the coordinates of a spatial reference.
class GeometryFactory
{
public:
    explicit GeometryFactory(const SpatialReference* srs) : _srs(srs) {}

    /// One point for each segment, counter-clockwise from the north and at the centre's height. The radius
    /// is measured along the ellipsoid in a geographic system, and in the plane in a projected one.
    osg::ref_ptr<Geometry> createCircle(const osg::Vec3d& center, const Distance& radius,
                                        unsigned segments) const;

private:
    const SpatialReference* _srs;
};

} // namespace osgEarth::Symbology
