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

/// The camera of one view. Window points are pixels from the bottom left, with a depth from 0 to 1.
/// What changes the camera belongs on the render thread or in a pause of it.
class IViewSetting
{
public:
    virtual ~IViewSetting() = default;

    /// The viewing axis in the world, pointing at the viewer.
    virtual osg::Vec3f GetViewNormal() const = 0;
    /// The screen's x axis in the world.
    virtual osg::Vec3f GetRightVector() const = 0;
    virtual osg::Matrixd GetWorldToWindowMatrix() const = 0;
    virtual void WorldToWindow(const osg::Vec3f& world, osg::Vec3f& window) const = 0;
    virtual void WindowToWorld(const osg::Vec3f& window, osg::Vec3f& world) const = 0;
    virtual void GetLookAt(osg::Vec3f& eye, osg::Vec3f& centre, osg::Vec3f& up) const = 0;

    virtual void SetPerspective(double verticalFovDegrees) = 0;
    virtual void SetOrtho() = 0;
    virtual void GetProjectionParams(ViewProjectionParams& params) const = 0;
    virtual void SetProjectionParams(const ViewProjectionParams& params) = 0;

    virtual void Zoom(double factor) = 0;
    virtual void Pan(double dx, double dy) = 0;
    virtual void Rotate(double dx, double dy) = 0;

    virtual bool SetViewExtents(double halfWidth, double halfHeight, double zNear, double zFar) = 0;
    /// Looks at a box from the side that `toEye` points to. Normalises the two directions.
    virtual bool FitBox(const osg::Vec3f& cornerA, const osg::Vec3f& cornerB, osg::Vec3f& toEye,
                        osg::Vec3f& up) = 0;
};

} // namespace kvx::views::view
