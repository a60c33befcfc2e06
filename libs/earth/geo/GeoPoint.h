#pragma once

#include "earth/geo/SpatialReference.h"

namespace osgEarth {

/// A point in a spatial reference. Its altitude is always absolute: metres above the ellipsoid.
class GeoPoint
{
public:
    GeoPoint() = default;
    GeoPoint(const SpatialReference* srs, const osg::Vec3d& point) : _srs(srs), _point(point) {}
    GeoPoint(const SpatialReference* srs, double x, double y, double z = 0.0) : _srs(srs), _point(x, y, z) {}

    bool isValid() const { return _srs != nullptr; }
    const SpatialReference* getSRS() const { return _srs; }

    const osg::Vec3d& vec3d() const { return _point; }
    double x() const { return _point.x(); }
    double y() const { return _point.y(); }
    double z() const { return _point.z(); }
    double& z() { return _point.z(); }

    /// Not valid when the point has no place in the other system.
    GeoPoint transform(const SpatialReference* to) const;

    /// In the world of the point's own spatial reference; transform() it to the map's first.
    bool toWorld(osg::Vec3d& world) const;
    bool fromWorld(const SpatialReference* srs, const osg::Vec3d& world);
    bool createLocalToWorld(osg::Matrixd& localToWorld) const;

private:
    const SpatialReference* _srs = nullptr;
    osg::Vec3d _point;
};

} // namespace osgEarth
