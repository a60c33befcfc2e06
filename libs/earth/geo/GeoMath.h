#pragma once

#include <osg/Plane>
#include <osg/Vec3d>

#include <optional>
#include <vector>

/// Lines against the earth, taken as a sphere about the origin or as a plane. World coordinates.
namespace osgEarth::GeoMath {

/// False when the line of sight dips into the sphere on its way, so that the target is beyond the horizon.
/// Either end may itself lie inside the sphere, as in a valley.
bool isPointVisible(const osg::Vec3d& eye, const osg::Vec3d& target, double radius);

/// The 0, 1 or 2 points at which the line through `from` and `to` meets the sphere, in the line's direction.
/// The line has no ends: a point may lie behind `from`.
std::vector<osg::Vec3d> interesectLineWithSphere(const osg::Vec3d& from, const osg::Vec3d& to, double radius);

/// Empty when the line, which has no ends, is parallel to the plane.
std::optional<osg::Vec3d> intersectLineWithPlane(const osg::Vec3d& from, const osg::Vec3d& to,
                                                 const osg::Plane& plane);

} // namespace osgEarth::GeoMath
