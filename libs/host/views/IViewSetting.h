#pragma once

#include <osg/Matrixd>
#include <osg/Matrixf>
#include <osg/Vec3f>

namespace kvx::views::view {

/// A saved projection, in metres at the near plane, and the camera's place.
struct ViewProjectionParams
{
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    double zNear = 0.0;
    double zFar = 0.0;
    bool perspective = true;
    osg::Matrixf manipulatorMatrix; ///< Camera to world.
};

/// The camera of one view. Window points are pixels from the bottom left, with a depth from 0 to 1 between
/// the near and the far plane; world points, extents and planes are in the world's metres.
/// What changes the camera belongs on the render thread or in a pause of it.
///
/// In a globe view the camera follows the globe's manipulator: Zoom, Pan and Rotate move it as the mouse
/// would. They, SetProjectionParams and FitBox end a flight of the camera that is under way, so that the
/// place they give stands, and the last two also end what a thrown drag or a wheel step still glides on; a
/// camera that follows a node goes on following it, and a zoom that a held button drives goes on from the
/// new place. Orthographic extents that the host sets with FitBox, SetViewExtents or SetProjectionParams hold
/// through later frames; a zoom scales them with the distance to the point looked at, and they last until the
/// host switches back to a perspective with SetProjectionParams.
class IViewSetting
{
public:
    virtual ~IViewSetting() = default;

    /// The viewing axis in the world, pointing at the viewer; of unit length.
    virtual osg::Vec3f GetViewNormal() const = 0;
    /// The screen's x axis in the world.
    virtual osg::Vec3f GetRightVector() const = 0;
    /// The view matrix, then the projection, then the viewport's window matrix.
    virtual osg::Matrixd GetWorldToWindowMatrix() const = 0;
    virtual void WorldToWindow(const osg::Vec3f& world, osg::Vec3f& window) const = 0;
    /// The inverse of WorldToWindow, up to rounding.
    virtual void WindowToWorld(const osg::Vec3f& window, osg::Vec3f& world) const = 0;
    /// The centre lies one metre in front of the eye.
    virtual void GetLookAt(osg::Vec3f& eye, osg::Vec3f& centre, osg::Vec3f& up) const = 0;

    /// A perspective of that vertical field of view, with the aspect ratio and the planes it had. A globe
    /// view that is orthographic stays so: only SetProjectionParams leads it back.
    virtual void SetPerspective(double verticalFovDegrees) = 0;
    /// An orthographic projection with the extents and the planes of the perspective. One that is
    /// orthographic already stays as it is. A globe view's shows as much as the perspective did at the
    /// point looked at.
    virtual void SetOrtho() = 0;
    /// The projection, as its extents at the near plane, and the camera's place.
    virtual void GetProjectionParams(ViewProjectionParams& params) const = 0;
    /// Puts the camera in the record's place, with a projection of the record's kind and planes. Of the
    /// extents only the left one counts: the projection is symmetric about the viewing axis, and keeps the
    /// view's aspect ratio.
    virtual void SetProjectionParams(const ViewProjectionParams& params) = 0;

    /// Multiplies the distance from the eye to the point looked at by 1 + factor, within the manipulator's
    /// limits, so a negative factor closes in.
    virtual void Zoom(double factor) = 0;
    /// Moves the ground as a drag of (dx, dy) would, in units that run from -1 to 1 across the window.
    virtual void Pan(double dx, double dy) = 0;
    /// Adds dx to the heading and dy to the pitch, in radians, within the manipulator's pitch limits.
    virtual void Rotate(double dx, double dy) = 0;

    /// Gives the projection, of the kind it is, these half extents at the near plane. False, with nothing
    /// changed, for a half width outside 1 mm to 5000 km. A plane at 0 stays where it is, and a half height
    /// of 0 keeps the aspect ratio.
    virtual bool SetViewExtents(double halfWidth, double halfHeight, double zNear, double zFar) = 0;
    /// Makes the projection orthographic and fits the box into it, with the view's aspect ratio, seen from
    /// the side that `toEye` points to and with `up` at the top of the window. Normalises the two
    /// directions. False, with the camera unchanged, when they are parallel or the box looks like a point
    /// from there.
    virtual bool FitBox(const osg::Vec3f& cornerA, const osg::Vec3f& cornerB, osg::Vec3f& toEye,
                        osg::Vec3f& up) = 0;
};

} // namespace kvx::views::view
