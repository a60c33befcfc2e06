/*
 * Translates the host's view calls into changes of the osg camera's projection and of the viewer's
 * current manipulator. Projection changes follow one path: read the current projection, build a
 * new one, apply it, then let the globe's manipulator follow. Where the host sets extents that may
 * be orthographic, KeepOrthographicExtents has to run before FollowCamera, whose updateProjection
 * could otherwise replace them. Zoom, Pan and Rotate share Move, which needs a Map3DManipulator
 * and does nothing without one. The manipulator is looked up anew at each call, so the viewer may
 * exchange it at any time between calls.
 */
#include "globeview/CEarthViewSetting.h"

#include "globeview/Projection.h"
#include "manipulator/Map3DManipulator.h"

#include <osgGA/OrbitManipulator>
#include <osgViewer/Viewer>

using osgEarth::Util::Map3DManipulator;

namespace {

constexpr double kMinHalfWidthMetres = 0.001;
constexpr double kMaxHalfWidthMetres = 5e6;
constexpr double kMinPlaneDistanceMetres = 1e-6f;

// The planes of a perspective that follows an orthographic view, in distances of the orbit.
constexpr double kOrbitNearFactor = 1.0 / 3.0;
constexpr double kOrbitFarFactor = 1.3;

double radiusOr(const osg::Node* node, double fallback)
{
    // The bound of an empty node has a negative radius, so such a node takes the fallback just as
    // a null one does.
    return node && node->getBound().radius() > 0.0f ? node->getBound().radius() : fallback;
}

} // namespace

CEarthViewSetting::CEarthViewSetting(kvx::views::view::IOsgViewPort* viewPort)
    : _viewPort(viewPort), _camera(viewPort->GetViewer()->getCamera())
{}

template <typename Manipulator>
Manipulator* CEarthViewSetting::FindManipulator() const
{
    return dynamic_cast<Manipulator*>(_viewPort->GetViewer()->getCameraManipulator());
}

osg::Vec3f CEarthViewSetting::GetViewNormal() const
{
    // With the matrix as first argument osg multiplies by the transpose, which for a rotation is
    // the inverse. The eye's Z axis thus comes out in world coordinates, pointing from the scene
    // to the viewer.
    osg::Vec3f normal = osg::Matrixd::transform3x3(_camera->getViewMatrix(), osg::Z_AXIS);
    normal.normalize();
    return normal;
}

osg::Vec3f CEarthViewSetting::GetRightVector() const
{
    // Y cross Z is X, the eye's axis to the right.
    return osg::Matrixd::transform3x3(_camera->getViewMatrix(), osg::Y_AXIS) ^ GetViewNormal();
}

osg::Matrixd CEarthViewSetting::GetWorldToWindowMatrix() const
{
    // osg multiplies row vectors from the left, so the transformation applied first stands first.
    // Without a viewport the result stays in clip coordinates, -1 to 1.
    const osg::Matrixd worldToClip = _camera->getViewMatrix() * _camera->getProjectionMatrix();
    const osg::Viewport* viewport = _camera->getViewport();
    return viewport ? worldToClip * viewport->computeWindowMatrix() : worldToClip;
}

void CEarthViewSetting::WorldToWindow(const osg::Vec3f& world, osg::Vec3f& window) const
{
    window = GetWorldToWindowMatrix().preMult(osg::Vec3d(world));
}

void CEarthViewSetting::WindowToWorld(const osg::Vec3f& window, osg::Vec3f& world) const
{
    // The z of the window point counts: it is the depth, 0 on the near plane and 1 on the far one.
    world = osg::Matrixd::inverse(GetWorldToWindowMatrix()).preMult(osg::Vec3d(window));
}

void CEarthViewSetting::GetLookAt(osg::Vec3f& eye, osg::Vec3f& centre, osg::Vec3f& up) const
{
    // The centre lies 1 unit in front of the eye; it is not the point that a manipulator orbits.
    _camera->getViewMatrixAsLookAt(eye, centre, up, 1.0f);
}

void CEarthViewSetting::SetPerspective(double verticalFovDegrees)
{
    std::optional<Projection> current = Projection::of(*_camera);
    if (!current)
        return;
    if (!current->perspective) {
        const auto* orbit = FindManipulator<osgGA::OrbitManipulator>();
        if (!orbit)
            return;
        // An orthographic view's planes need not suit a perspective, so they are derived from the
        // orbit: a distance of 300 gives 100 and 390. A view that is already in perspective keeps
        // its planes.
        current->zNear = orbit->getDistance() * kOrbitNearFactor;
        current->zFar = orbit->getDistance() * kOrbitFarFactor;
    }

    const double aspect = (current->right - current->left) / (current->top - current->bottom);
    // The extents are measured on the near plane. With zNear 100, an angle of 90 degrees and an
    // aspect of 2, the half height is 100 and the half width 200.
    const double halfHeight = current->zNear * std::tan(osg::DegreesToRadians(verticalFovDegrees / 2.0));
    Projection::symmetric(true, halfHeight * aspect, halfHeight, current->zNear, current->zFar)
        .applyTo(*_camera);
    FollowCamera();
}

void CEarthViewSetting::SetOrtho()
{
    std::optional<Projection> projection = Projection::of(*_camera);
    if (projection && projection->perspective) {
        // Only the kind changes; the four extents and both planes are carried over.
        projection->perspective = false;
        projection->applyTo(*_camera);
    }
    FollowCamera();
}

void CEarthViewSetting::GetProjectionParams(ViewProjectionParams& params) const
{
    // The matrix runs from camera to world in both cases, the form that SetProjectionParams gives
    // back to setByMatrix.
    const auto* manipulator = FindManipulator();
    const osg::Matrixf place(manipulator ? manipulator->getMatrix() : _camera->getInverseViewMatrix());
    const Projection p = Projection::of(*_camera).value_or(Projection());
    params = {p.left, p.right, p.bottom, p.top, p.zNear, p.zFar, p.perspective, place};
}

void CEarthViewSetting::SetProjectionParams(const ViewProjectionParams& params)
{
    if (auto* manipulator = FindManipulator())
        manipulator->setByMatrix(osg::Matrixd(params.manipulatorMatrix));

    // A left of -50 means a half width of 50; at an aspect of 2 the half height is 25. The aspect
    // is still read from the projection about to be replaced.
    const double halfWidth = -params.left;
    Projection::symmetric(params.perspective, halfWidth, halfWidth / GetAspectRatio(), params.zNear,
                          params.zFar)
        .applyTo(*_camera);
    KeepOrthographicExtents();
    FollowCamera();
}

void CEarthViewSetting::Zoom(double factor)
{
    Move([&](Map3DManipulator& manipulator) { manipulator.zoom(factor, factor); });
}

void CEarthViewSetting::Pan(double dx, double dy)
{
    Move([&](Map3DManipulator& manipulator) { manipulator.pan(dx, dy); });
}

void CEarthViewSetting::Rotate(double dx, double dy)
{
    Move([&](Map3DManipulator& manipulator) { manipulator.rotate(dx, dy); });
}

/// As the host's own move, it ends a flight that would undo it.
void CEarthViewSetting::Move(const std::function<void(Map3DManipulator&)>& motion)
{
    if (auto* manipulator = FindManipulator<Map3DManipulator>()) {
        // The flight has to end before the motion, and the projection is updated after it, for the
        // new distance.
        manipulator->endFlight();
        motion(*manipulator);
        manipulator->updateProjection(_camera);
    }
}

bool CEarthViewSetting::SetViewExtents(double halfWidth, double halfHeight, double zNear, double zFar)
{
    halfWidth = std::abs(halfWidth);
    halfHeight = halfHeight == 0.0 ? halfWidth / GetAspectRatio() : std::abs(halfHeight);
    if (halfWidth < kMinHalfWidthMetres || halfWidth > kMaxHalfWidthMetres)
        return false;

    const std::optional<Projection> current = Projection::of(*_camera);
    if (!current)
        return true;
    // Negative plane distances count as not given too, and keep the current plane.
    const bool applied = Projection::symmetric(current->perspective, halfWidth, halfHeight,
                                               zNear < kMinPlaneDistanceMetres ? current->zNear : zNear,
                                               zFar < kMinPlaneDistanceMetres ? current->zFar : zFar)
                             .applyTo(*_camera);
    KeepOrthographicExtents();
    FollowCamera();
    return applied;
}

bool CEarthViewSetting::FitBox(const osg::Vec3f& cornerA, const osg::Vec3f& cornerB, osg::Vec3f& toEye,
                               osg::Vec3f& up)
{
    // Both vectors are the caller's own and come back normalised.
    toEye.normalize();
    up.normalize();
    // The product is zero when up lies along the line of sight or either vector is zero; no view
    // can be built from that.
    const osg::Vec3f right = -toEye ^ up;
    if (right == osg::Vec3f())
        return false;

    const osg::Vec3f diagonal = cornerB - cornerA;
    const double aspect = GetAspectRatio();
    // The larger demand wins. With up square to toEye, a diagonal of 40 to the right and 10
    // upwards at an aspect of 2 gives max(10, 20) / 2 = 10, and so a half width of 20.
    const double halfHeight =
        std::max<double>(std::abs(diagonal * up), std::abs(diagonal * right) / aspect) / 2.0;
    // Distance does not alter the size in an orthographic view; it only places the eye. Without
    // usable bounds, a diagonal of 10 gives an eye distance of 5 and a far plane at 15.
    const double eyeDistance = radiusOr(_viewPort->GetDesignRoot(), diagonal.length() / 2.0);
    const double zFar = radiusOr(_camera, eyeDistance + diagonal.length());
    // Applied before the manipulator moves, so that a refused projection, as for a box without
    // extent, leaves the camera in place.
    if (!Projection::symmetric(false, halfHeight * aspect, halfHeight, 0.0, zFar).applyTo(*_camera))
        return false;

    // In single precision the eye of a small model on the globe would fall onto the centre.
    const osg::Vec3d centre = (osg::Vec3d(cornerA) + osg::Vec3d(cornerB)) / 2.0;
    const osg::Vec3d eye = centre + osg::Vec3d(toEye) * eyeDistance;
    if (auto* manipulator = FindManipulator())
        manipulator->setByMatrix(osg::Matrixd::inverse(osg::Matrixd::lookAt(eye, centre, osg::Vec3d(up))));
    KeepOrthographicExtents();
    FollowCamera();
    return true;
}

/// The globe's camera would otherwise give an orthographic view the extents of the last perspective one.
void CEarthViewSetting::KeepOrthographicExtents()
{
    auto* manipulator = FindManipulator<Map3DManipulator>();
    const std::optional<Projection> projection = Projection::of(*_camera);
    if (manipulator && projection && !projection->perspective)
        manipulator->keepOrthographicExtents();
}

/// The globe's camera brings the projection in line with its distance at each event. Done at once, it lets
/// the host's next call find the projection that will be drawn.
void CEarthViewSetting::FollowCamera()
{
    if (auto* manipulator = FindManipulator<Map3DManipulator>())
        manipulator->updateProjection(_camera);
}

double CEarthViewSetting::GetAspectRatio() const
{
    const Projection projection = Projection::of(*_camera).value_or(Projection());
    // Extents of -200 and -100 give 2. A zero, infinite or undefined quotient is not normal and
    // becomes 1, so callers can divide by the result.
    const double aspect = std::abs(projection.left / projection.bottom);
    return std::isnormal(aspect) ? aspect : 1.0;
}
