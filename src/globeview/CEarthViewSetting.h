#pragma once

#include "host/views/IOsgViewPort.h"
#include "host/views/IViewSetting.h"

#include <functional>

namespace osg {
class Camera;
}
namespace osgGA {
class CameraManipulator;
}
namespace osgEarth::Util {
class Map3DManipulator;
}

/// The camera of a globe view, as the host sees it. It takes no lock: see IViewSetting for the threads.
/// A request that would make the projection empty or not finite leaves it as it is.
class CEarthViewSetting : public kvx::views::view::IViewSetting
{
public:
    using ViewProjectionParams = kvx::views::view::ViewProjectionParams;

    /// The view port has its viewer already, and outlives this object.
    explicit CEarthViewSetting(kvx::views::view::IOsgViewPort* viewPort);

    osg::Vec3f GetViewNormal() const override;
    osg::Vec3f GetRightVector() const override;
    osg::Matrixd GetWorldToWindowMatrix() const override;
    void WorldToWindow(const osg::Vec3f& world, osg::Vec3f& window) const override;
    void WindowToWorld(const osg::Vec3f& window, osg::Vec3f& world) const override;
    void GetLookAt(osg::Vec3f& eye, osg::Vec3f& centre, osg::Vec3f& up) const override;

    /// Only an orbit manipulator, which the globe's is not, can lead back from an orthographic projection.
    void SetPerspective(double verticalFovDegrees) override;
    void SetOrtho() override;
    void GetProjectionParams(ViewProjectionParams& params) const override;
    /// Of the extents it takes the left one; the result is symmetric and keeps the aspect ratio.
    void SetProjectionParams(const ViewProjectionParams& params) override;

    void Zoom(double factor) override;
    void Pan(double dx, double dy) override;
    void Rotate(double dx, double dy) override;

    /// False for a half width outside 1 mm to 5000 km. A plane at 0 stays where it is, and a half height of 0
    /// keeps the aspect ratio.
    bool SetViewExtents(double halfWidth, double halfHeight, double zNear, double zFar) override;
    /// Makes the projection orthographic. False for a box that looks like a point from there.
    bool FitBox(const osg::Vec3f& cornerA, const osg::Vec3f& cornerB, osg::Vec3f& toEye,
                osg::Vec3f& up) override;

    /// Width over height.
    virtual double GetAspectRatio() const;

private:
    /// Null when the view has none of that type.
    template <typename Manipulator = osgGA::CameraManipulator>
    Manipulator* FindManipulator() const;
    /// Lets the orthographic extents that the host has set stand through the frames that follow.
    void KeepOrthographicExtents();
    void FollowCamera();
    void Move(const std::function<void(osgEarth::Util::Map3DManipulator&)>& motion);

    kvx::views::view::IOsgViewPort* const _viewPort;
    osg::Camera* const _camera;
};
