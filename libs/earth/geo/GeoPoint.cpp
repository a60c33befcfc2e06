/*
 * Carries a point between spatial references and world coordinates by handing the work to its
 * reference; without one, each conversion fails.
 */
#include "earth/geo/GeoPoint.h"

namespace osgEarth {

GeoPoint GeoPoint::transform(const SpatialReference* to) const
{
    osg::Vec3d point;
    return _srs && _srs->transform(_point, to, point) ? GeoPoint(to, point) : GeoPoint();
}

bool GeoPoint::toWorld(osg::Vec3d& world) const
{
    return _srs && _srs->transformToWorld(_point, world);
}

bool GeoPoint::fromWorld(const SpatialReference* srs, const osg::Vec3d& world)
{
    if (!srs || !srs->transformFromWorld(world, _point))
        return false;
    // Set only after success, so a point without a reference stays invalid on failure.
    _srs = srs;
    return true;
}

bool GeoPoint::createLocalToWorld(osg::Matrixd& localToWorld) const
{
    return _srs && _srs->createLocalToWorld(_point, localToWorld);
}

} // namespace osgEarth
