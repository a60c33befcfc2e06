#pragma once

#include <osg/Matrixd>

#include <optional>

/// The geometry of a camera, on plain values. A camera looks along its -z, with y up and x to the right.
/// Angles are radians.
namespace osgEarth::Util::CameraGeometry {

inline const osg::Vec3d kUnitX(1.0, 0.0, 0.0);
inline const osg::Vec3d kUnitY(0.0, 1.0, 0.0);
inline const osg::Vec3d kUnitZ(0.0, 0.0, 1.0);

bool isFinite(const osg::Vec3d& vector);
/// Finite, and with three axes that span space.
bool isUsableFrame(const osg::Matrixd& matrix);

/// Zero stays zero.
osg::Vec3d unit(osg::Vec3d vector);
/// A frame's x, y or z axis (0, 1 or 2), of length 1.
osg::Vec3d axisOf(const osg::Matrixd& frame, int index);
osg::Vec3d lookOf(const osg::Matrixd& camera);
/// A frame's rotation, whatever its scale.
osg::Quat rotationOf(const osg::Matrixd& frame);

/// Of a camera in a frame with x east, y north and z up.
struct EulerAngles
{
    double azimuth; ///< Clockwise from north, within ±π.
    double pitch;   ///< Negative looks down.
};

EulerAngles eulerAnglesOf(const osg::Quat& rotation);
osg::Quat rotationFrom(const EulerAngles& angles);
/// Brings an angle within ±π.
double wrapAngle(double angle);

/// The rotation of a camera that looks along `look`, with `up` towards its top. Where these leave it open,
/// because one is zero or they are parallel, the camera keeps what it can of its former rotation.
osg::Quat lookingAlong(const osg::Vec3d& look, const osg::Vec3d& up, const osg::Quat& former);
/// The rotation of a camera that looks down a local vertical, with north at its top. At the poles, which
/// have no north, the world's y axis takes its place.
osg::Quat lookingDown(const osg::Vec3d& vertical);
/// The rotation of a camera that looks down a local frame's z axis, with the frame's y axis at its top. An
/// east-north-up frame has a north even at a pole: that of the meridian it was made for.
osg::Quat lookingDownOn(const osg::Matrixd& frame);
/// Turns a camera about its view axis until its x axis is level.
osg::Quat withoutRoll(const osg::Quat& rotation, const osg::Vec3d& vertical);
/// The part of a rotation that turns about z.
osg::Quat headingOnly(const osg::Quat& rotation);

/// The shortest one; none when either direction is zero.
osg::Quat rotationBetween(const osg::Vec3d& from, const osg::Vec3d& to);
osg::Matrixd rotationAbout(const osg::Vec3d& pivot, double angle, const osg::Vec3d& axis);
/// By how much one local frame, carried to another without turning, differs from that one about z.
osg::Quat twistBetween(const osg::Quat& fromFrame, const osg::Quat& toFrame);

bool isOrthographic(const osg::Matrixd& projection);
/// A point, in the camera's coordinates, that shows (dx, dy) normalised window units from the view axis.
osg::Vec3d offAxis(const osg::Matrixd& projection, double dx, double dy);

/// A line of sight, in world coordinates.
struct Sight
{
    osg::Vec3d from;
    osg::Vec3d along; ///< Of length 1.
};

/// The one through a point that is given in the camera's coordinates.
Sight sightThrough(const osg::Vec3d& inCamera, const osg::Matrixd& camera, const osg::Matrixd& projection);

/// The first point of a sphere about the origin, or of a plane, that lies ahead of the eye. From inside the
/// sphere there is none.
std::optional<osg::Vec3d> sphereAhead(const osg::Vec3d& eye, const osg::Vec3d& look, double radius);
std::optional<osg::Vec3d> planeAhead(const osg::Vec3d& eye, const osg::Vec3d& look, const osg::Vec3d& onPlane,
                                     const osg::Vec3d& normal);

} // namespace osgEarth::Util::CameraGeometry
