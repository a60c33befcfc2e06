/*
 * Intersects lines with a sphere about the origin or with a plane, using the point of the line
 * nearest the centre for the sphere and a ratio of distances for the plane.
 */
#include "earth/geo/GeoMath.h"

namespace osgEarth::GeoMath {

bool isPointVisible(const osg::Vec3d& eye, const osg::Vec3d& target, double radius)
{
    // The line of sight is lowest between its ends only when it leaves the eye downwards and meets the target
    // going up.
    const osg::Vec3d sight = target - eye;
    // This also catches an eye that coincides with the target, before the division by the squared
    // length.
    if (eye * sight >= 0.0 || target * sight <= 0.0)
        return true;
    const osg::Vec3d lowest = eye - sight * ((eye * sight) / sight.length2());
    return lowest.length() >= radius;
}

std::vector<osg::Vec3d> interesectLineWithSphere(const osg::Vec3d& from, const osg::Vec3d& to, double radius)
{
    osg::Vec3d direction = to - from;
    // Written as a negation so that NaN is refused along with a zero length.
    if (!(direction.normalize() > 0.0))
        return {};
    const osg::Vec3d nearest = from - direction * (from * direction);
    const double halfChordSquared = radius * radius - nearest.length2();
    if (!(halfChordSquared >= 0.0))
        return {};
    if (halfChordSquared == 0.0)
        return {nearest};
    const osg::Vec3d halfChord = direction * std::sqrt(halfChordSquared);
    return {nearest - halfChord, nearest + halfChord};
}

std::optional<osg::Vec3d> intersectLineWithPlane(const osg::Vec3d& from, const osg::Vec3d& to,
                                                 const osg::Plane& plane)
{
    const osg::Vec3d direction = to - from;
    // A parallel line divides by zero, which gives an infinity or NaN.
    const double ratio = -plane.distance(from) / plane.dotProductNormal(direction);
    if (!std::isfinite(ratio))
        return std::nullopt;
    return from + direction * ratio;
}

} // namespace osgEarth::GeoMath
