/*
 * Converts between camera matrices, rotations, angles and lines of sight, without any state. It
 * follows OSG's convention that the left factor of a product acts first, for matrices and
 * quaternions alike, so the order of factors matters throughout. Most rotations are built by
 * lookingAlong or rotationBetween, which also settle what happens with zero or parallel
 * directions.
 */
#include "manipulator/CameraGeometry.h"

#include "earth/geo/GeoMath.h"

#include <algorithm>
#include <cmath>

namespace osgEarth::Util::CameraGeometry {
namespace {

/// Two unit vectors whose cross product is shorter than this have no direction between them.
constexpr double kParallel = 1e-9;

} // namespace

bool isFinite(const osg::Vec3d& vector)
{
    // One infinite or NaN component spoils the sum of squares, so a single test covers all three.
    // Components so large that their squares overflow, such as 1e200, are rejected too.
    return std::isfinite(vector.length2());
}

bool isUsableFrame(const osg::Matrixd& matrix)
{
    // The axes have length 1, so the volume does not depend on scale: it is ±1 for perpendicular
    // axes and 0 when they are flat or one is zero. A NaN fails the comparison as well.
    const double volume = (axisOf(matrix, 0) ^ axisOf(matrix, 1)) * axisOf(matrix, 2);
    return isFinite(matrix.getTrans()) && std::abs(volume) > kParallel;
}

osg::Vec3d unit(osg::Vec3d vector)
{
    vector.normalize();
    return vector;
}

osg::Vec3d axisOf(const osg::Matrixd& frame, int index)
{
    return unit({frame(index, 0), frame(index, 1), frame(index, 2)});
}

osg::Vec3d lookOf(const osg::Matrixd& camera)
{
    return -axisOf(camera, 2);
}

osg::Quat rotationOf(const osg::Matrixd& frame)
{
    return lookingAlong(lookOf(frame), axisOf(frame, 1), osg::Quat());
}

EulerAngles eulerAnglesOf(const osg::Quat& rotation)
{
    // A steep view axis says little about the heading, but the top of the picture then points along it.
    constexpr double kSteep = 0.9;
    const osg::Vec3d look = unit(rotation * -kUnitZ);
    const osg::Vec3d top = rotation * kUnitY;
    // Looking straight down with north at the top, the top (0, 1, 0) gives azimuth 0 and pitch
    // -π/2. Looking up, the top points backwards and is negated. The clamp keeps a rounding error
    // just beyond 1 from making asin return NaN.
    const osg::Vec3d ahead = look.z() < -kSteep ? top : look.z() > kSteep ? -top : look;
    return {std::atan2(ahead.x(), ahead.y()), std::asin(std::clamp(look.z(), -1.0, 1.0))};
}

osg::Quat rotationFrom(const EulerAngles& angles)
{
    // An unturned camera looks down -z, so a pitch of 0 needs a quarter turn about x to face
    // north. The azimuth is negated because it runs clockwise, while a positive turn about z runs
    // the other way.
    return osg::Quat(angles.pitch + osg::PI_2, kUnitX) * osg::Quat(-angles.azimuth, kUnitZ);
}

double wrapAngle(double angle)
{
    // Subtracts the nearest whole number of turns: 3π/2 becomes -π/2.
    return std::remainder(angle, 2.0 * osg::PI);
}

osg::Quat lookingAlong(const osg::Vec3d& look, const osg::Vec3d& up, const osg::Quat& former)
{
    const osg::Vec3d side = unit(look) ^ unit(up);
    // Written as a negation so that a NaN length also takes this branch.
    if (!(side.length() > kParallel))
        return former * rotationBetween(former * -kUnitZ, look);
    // side ^ look is the part of up at right angles to the view. lookAt maps the world into the
    // camera, so its inverse is the camera's own rotation.
    return osg::Matrixd::lookAt(osg::Vec3d(), look, side ^ look).getRotate().inverse();
}

osg::Quat lookingDown(const osg::Vec3d& vertical)
{
    // North is the earth's axis as it is seen from above, defined wherever the vertical is not that axis.
    // Only at the pole itself, where rounding leaves nothing of the difference, does the y axis stand in.
    const bool atPole = !((unit(vertical) ^ kUnitZ).length() > kParallel);
    return lookingAlong(-vertical, atPole ? kUnitY : kUnitZ, osg::Quat());
}

osg::Quat lookingDownOn(const osg::Matrixd& frame)
{
    return lookingAlong(-axisOf(frame, 2), axisOf(frame, 1), osg::Quat());
}

osg::Quat withoutRoll(const osg::Quat& rotation, const osg::Vec3d& vertical)
{
    constexpr double kNearlyVertical = 0.1;
    const osg::Vec3d look = rotation * -kUnitZ;
    const osg::Vec3d top = rotation * kUnitY;
    // Looking north with z up, this gives (1, 0, 0), east; side ^ look is then (0, 0, 1), the
    // level camera's top.
    osg::Vec3d side = look ^ vertical;
    if (side.length() < kNearlyVertical)
        side = top ^ vertical;
    return rotation * rotationBetween(top, side ^ look);
}

osg::Quat headingOnly(const osg::Quat& rotation)
{
    const osg::Vec3d side = rotation * kUnitX;
    // Taken from the x axis because, without roll, it stays horizontal at any pitch, while a
    // vertical view axis has no heading.
    return {std::atan2(side.y(), side.x()), kUnitZ};
}

osg::Quat rotationBetween(const osg::Vec3d& from, const osg::Vec3d& to)
{
    osg::Quat rotation;
    if (isFinite(from) && isFinite(to) && from.length2() > 0.0 && to.length2() > 0.0)
        rotation.makeRotate(unit(from), unit(to));
    return rotation;
}

osg::Matrixd rotationAbout(const osg::Vec3d& pivot, double angle, const osg::Vec3d& axis)
{
    // Moves the pivot to the origin, turns, and moves it back, so the pivot itself stays where it
    // is.
    return osg::Matrixd::translate(-pivot) * osg::Matrixd::rotate(angle, axis) *
           osg::Matrixd::translate(pivot);
}

osg::Quat twistBetween(const osg::Quat& fromFrame, const osg::Quat& toFrame)
{
    // The middle factor brings the two z axes together, so what remains after undoing toFrame is a
    // turn about z alone. Equal frames give no rotation.
    return fromFrame * rotationBetween(fromFrame * kUnitZ, toFrame * kUnitZ) * toFrame.inverse();
}

bool isOrthographic(const osg::Matrixd& projection)
{
    // This element is 1 in an orthographic projection and 0 in a perspective one.
    return osg::equivalent(projection(3, 3), 1.0, 1e-6);
}

osg::Vec3d offAxis(const osg::Matrixd& projection, double dx, double dy)
{
    // The point lies at depth 1, so with a horizontal scale of 2, a dx of 0.5 gives x = 0.25.
    return {dx / projection(0, 0), dy / projection(1, 1), -1.0};
}

Sight sightThrough(const osg::Vec3d& inCamera, const osg::Matrixd& camera, const osg::Matrixd& projection)
{
    // Orthographic sight lines are parallel and differ in where they start; perspective ones all
    // start at the eye and differ in direction.
    if (isOrthographic(projection))
        return {osg::Vec3d(inCamera.x(), inCamera.y(), 0.0) * camera, lookOf(camera)};
    return {camera.getTrans(), unit(osg::Matrixd::transform3x3(inCamera, camera))};
}

std::optional<osg::Vec3d> sphereAhead(const osg::Vec3d& eye, const osg::Vec3d& look, double radius)
{
    const std::vector<osg::Vec3d> points =
        GeoMath::interesectLineWithSphere(eye, eye + look * radius, radius);
    if (points.empty() || (points.front() - eye) * look <= 0.0)
        return std::nullopt;
    return points.front();
}

std::optional<osg::Vec3d> planeAhead(const osg::Vec3d& eye, const osg::Vec3d& look, const osg::Vec3d& onPlane,
                                     const osg::Vec3d& normal)
{
    // Relative to the eye, so that no precision is lost at the scale of the earth.
    const auto offset = GeoMath::intersectLineWithPlane({}, look, osg::Plane(normal, onPlane - eye));
    // The offset starts at the eye, so a negative product means that the plane lies behind. An eye
    // on the plane gets no point either.
    if (!offset || *offset * look <= 0.0)
        return std::nullopt;
    return eye + *offset;
}

} // namespace osgEarth::Util::CameraGeometry
