/*
 * Drives the host's view setting interface against a live globe view and checks the eye, the
 * projection and the window coordinates that come out. The ViewSetting fixture opens a view and
 * suspends framing, so a test reads and changes the camera between frames; a test that needs
 * frames resumes framing, waits for ten of them and suspends it again. Where time matters,
 * CameraClock takes the place of the manipulator's own clock and advances in those frames.
 * Expected numbers rest on a 4:3 window with its middle at (80, 60).
 */
#include "globeview/IGlobeViewFactory.h"
#include "globeview/Projection.h"
#include "globeview/TestHost.h"
#include "host/views/IViewSetting.h"
#include "manipulator/Map3DManipulator.h"

#include <gmock/gmock.h>
#include <osg/io_utils>
#include <osgGA/OrbitManipulator>
#include <osgViewer/Viewer>

#include <atomic>
#include <memory>

using kvx::views::view::IViewSetting;
using kvx::views::view::ViewProjectionParams;

namespace {

// Width over height of the test window: a half width of 40 goes with a half height of 30.
constexpr double kAspect = 4.0 / 3.0;

/// A camera at that height above a place, looking straight down with north at the top.
osg::Matrixd lookingDownFrom(double longitude, double latitude, double height)
{
    // An OSG camera looks along its own negative z axis with y at the top, so a local frame of
    // east, north and up serves as a camera matrix as it stands.
    osg::Matrixd eastNorthUp;
    // OSG takes latitude first and in radians, while this helper takes longitude first and in
    // degrees.
    osg::EllipsoidModel().computeLocalToWorldTransformFromLatLongHeight(
        osg::DegreesToRadians(latitude), osg::DegreesToRadians(longitude), height, eastNorthUp);
    return eastNorthUp;
}

/// Later than any time of the real clock that the camera read before: its clock only goes forward.
constexpr double kCameraClockStart = 1e4;

/// Seconds on the camera's own clock, which only the test moves on. Set it while the render loop is paused.
class CameraClock
{
public:
    explicit CameraClock(osgEarth::Util::Map3DManipulator& camera)
    {
        // The view outlives the test, and its camera reads the clock to the end.
        camera.setClock([now = _now] { return now->load(); });
    }

    /// Over a few frames, with the render loop running.
    void run(CGlobeViewPort& view, double seconds)
    {
        // Framing is resumed only for the loop and is suspended again on return, so the caller may
        // read the camera straight away. The time is split into tenths: 3 seconds advance by 0.3
        // in each frame, and a motion passes through its middle stages instead of jumping to its
        // end.
        IGlobeViewFactory::SuspendOnFramed(false);
        for (int frame = 0; frame < 10; ++frame)
            TestHost::beforeNextFrame(view, [&] { *_now = *_now + seconds / 10.0; });
        IGlobeViewFactory::SuspendOnFramed(true);
    }

private:
    // The function given to the camera holds a second reference, so the counter stays valid after
    // this object is gone.
    const std::shared_ptr<std::atomic<double>> _now =
        std::make_shared<std::atomic<double>>(kCameraClockStart);
};

// Compares position and direction separately: within 1 cm and within a millionth of a radian.
MATCHER_P(IsSamePlace, expected, "")
{
    const double apart = (arg.getTrans() - expected.getTrans()).length();
    // The turn that is left between the two directions; equal directions leave the identity, with
    // w = ±1.
    const osg::Quat turn = arg.getRotate() * expected.getRotate().inverse();
    // A quaternion and its negative are the same rotation, hence the absolute w. The arc tangent
    // stays accurate for tiny angles, where an arc cosine of w near 1 would lose its digits.
    const double angle = 2.0 * std::atan2(turn.asVec3().length(), std::abs(turn.w()));
    *result_listener << apart << " m and " << osg::RadiansToDegrees(angle) << " degrees off";
    return apart < 0.01 && angle < 1e-6;
}

using OpeningView = TestHost;

/// A paused view that looks down on its starting point, 116 east and 40 north.
class ViewSetting : public TestHost
{
protected:
    // The members below are initialised before this body runs, so the view is already open here.
    ViewSetting()
    {
        settle(view);
        IGlobeViewFactory::SuspendOnFramed(true);
    }

    // Decoded afresh from the camera's matrix and returned by value, so a result kept from earlier
    // does not follow later calls.
    Projection projection() const { return *Projection::of(camera); }
    // Taken from the manipulator and not from the camera's view matrix, which is only updated by a
    // frame; a move therefore shows while framing is suspended.
    osg::Vec3d eye() const { return viewer.getCameraManipulator()->getMatrix().getTrans(); }

    // Must stay the first of these members: the others are reached through it, and the camera
    // through the viewer.
    CGlobeViewPort& view = open();
    osgViewer::Viewer& viewer = *view.GetViewer();
    osg::Camera& camera = *viewer.getCamera();
    IViewSetting& setting = *view.GetViewSetting();
};

TEST_F(ViewSetting, TellsTheCamerasAxesAndConvertsPoints)
{
    const double longitude = osg::DegreesToRadians(116.0);
    const double latitude = osg::DegreesToRadians(40.0);
    const osg::EllipsoidModel earth;
    osg::Vec3d ground;
    earth.convertLatLongHeightToXYZ(latitude, longitude, 0.0, ground.x(), ground.y(), ground.z());
    // East at a longitude has no z part: at 116 degrees it is about (-0.90, -0.44, 0).
    const osg::Vec3f east(-std::sin(longitude), std::cos(longitude), 0.0f);

    // A dot product of unit vectors above 0.9999 means less than about 0.8 degrees between them.
    // The view normal thus points from the ground towards the eye, not along the line of sight.
    EXPECT_GT(setting.GetViewNormal() * earth.computeLocalUpVector(ground.x(), ground.y(), ground.z()),
              0.9999);
    EXPECT_GT(setting.GetRightVector() * east, 0.9999);

    osg::Vec3f window;
    setting.WorldToWindow(ground, window);
    EXPECT_NEAR(window.x(), 80.0, 0.5);
    EXPECT_NEAR(window.y(), 60.0, 0.5);

    osg::Vec3f world;
    ASSERT_TRUE(
        setting.SetViewExtents(4e6, 3e6, 1e7, 3e7)); // a depth range that single precision can resolve
    // The window vector keeps the depth in z, which the way back needs. That x is beyond 85 shows
    // that the point left the middle, so the round trip is tested on more than the centre.
    setting.WorldToWindow(ground + east * 1e6, window);
    setting.WindowToWorld(window, world);
    EXPECT_GT(window.x(), 85.0);
    EXPECT_LT((world - osg::Vec3f(ground + east * 1e6)).length(), 10.0);
}

TEST_F(ViewSetting, MovesTheCameraAndRestoresWhatWasSaved)
{
    ViewProjectionParams saved;
    setting.GetProjectionParams(saved);
    const osg::Vec3d savedEye = eye();

    setting.Zoom(-0.5);
    // A step of -0.5 halves the distance to the focal point; a move of 1.5 equatorial radii means
    // a start three radii away.
    EXPECT_NEAR((eye() - savedEye).length(), 1.5 * osg::WGS_84_RADIUS_EQUATOR, 1e4);
    for (const auto move : {&IViewSetting::Pan, &IViewSetting::Rotate}) {
        // Read anew for each move, because each one starts where the last one ended.
        const osg::Vec3d before = eye();
        (setting.*move)(0.2, 0.2);
        EXPECT_GT((eye() - before).length(), 1e5);
    }
    // Changes the kind of projection too, so that the restore has more to bring back than the
    // place.
    setting.SetOrtho();

    setting.SetProjectionParams(saved);
    // The record holds its matrix in single precision, whose step is 2 m for coordinates beyond
    // about 1.7e7 m, so the eye cannot return exactly.
    EXPECT_LT((eye() - savedEye).length(), 100.0);
    EXPECT_TRUE(projection().perspective);
    EXPECT_NEAR(projection().top, saved.top, 1e-9);
    EXPECT_NEAR(projection().right, saved.right, 1e-9);
}

TEST_F(ViewSetting, ComesBackFromOrthographicOnlyWithAnOrbitManipulator)
{
    setting.SetPerspective(90.0);
    // Right over near is the tangent of half the horizontal angle. With 90 degrees from bottom to
    // top the vertical tangent is 1, which leaves the aspect ratio itself.
    EXPECT_NEAR(projection().right / projection().zNear, kAspect, 1e-9);

    setting.SetOrtho();
    // With the view's own manipulator this call leaves an orthographic projection as it is; the
    // same call works below once an orbit manipulator is installed.
    setting.SetPerspective(90.0);
    EXPECT_FALSE(projection().perspective);

    const osg::ref_ptr<osgGA::OrbitManipulator> orbit = new osgGA::OrbitManipulator;
    viewer.setCameraManipulator(orbit);
    orbit->setDistance(30.0);
    setting.Zoom(0.5);
    setting.SetPerspective(90.0);
    EXPECT_TRUE(projection().perspective);
    EXPECT_NEAR(projection().zNear, 10.0, 1e-9);
    EXPECT_NEAR(projection().zFar, 39.0, 1e-9);
}

TEST_F(ViewSetting, SetsExtentsAndFitsABoxToTheWindowsShape)
{
    const double zNear = projection().zNear;
    // The sign of an extent is dropped and a zero leaves the value to the call: -10 gives a half
    // width of 10, the half height becomes 10 / (4/3) = 7.5, and the near plane stays as it was.
    EXPECT_TRUE(setting.SetViewExtents(-10.0, 0.0, 0.0, 5e7));
    EXPECT_NEAR(projection().right, 10.0, 1e-9);
    EXPECT_NEAR(projection().top, 10.0 / kAspect, 1e-9);
    EXPECT_NEAR(projection().zNear / zNear, 1.0, 1e-9);
    EXPECT_NEAR(projection().zFar, 5e7, 1.0);

    // On the equator, seen from above with north up; the design root is empty.
    const osg::Vec3f corner(osg::WGS_84_RADIUS_EQUATOR, 0.0f, 0.0f);
    // Either side can decide the fit. A box 20 wide and 60 high needs a half height of 30; one 80
    // wide and 10 high needs a half width of 40, which at 4:3 is again a half height of 30.
    for (const auto& [size, halfHeight] :
         {std::pair{osg::Vec3f(8, 20, 60), 30.0}, {osg::Vec3f(8, 80, 10), 30.0}}) {
        // Made anew for each box because FitBox writes the direction back at unit length. Neither
        // vector has to be of unit length on the way in.
        osg::Vec3f toEye(5, 0, 0);
        osg::Vec3f up(0, 0, 2);
        ASSERT_TRUE(setting.FitBox(corner, corner + size, toEye, up));
        EXPECT_EQ(toEye, osg::X_AXIS);
        EXPECT_FALSE(projection().perspective);
        EXPECT_NEAR(projection().top, halfHeight, 1e-6);
        EXPECT_NEAR(projection().right, halfHeight * kAspect, 1e-6);
        EXPECT_NEAR(eye().y(), size.y() / 2, 1.0);
        EXPECT_GT(eye().x(), corner.x() + size.x());
    }
}

TEST_F(ViewSetting, RefusesWhatWouldBreakTheProjection)
{
    const osg::Matrixd before = camera.getProjectionMatrix();
    ViewProjectionParams empty;
    setting.GetProjectionParams(empty);
    // The rest of the record is the view's present state, so only this edge can be the cause of
    // the refusal.
    empty.left = 0.0;
    osg::Vec3f x = osg::X_AXIS;
    osg::Vec3f z = osg::Z_AXIS;

    // In turn: an extent too small, one too large, a depth range of zero length, a box without
    // size, and a direction to the eye that is parallel to the top.
    EXPECT_FALSE(setting.SetViewExtents(0.0005, 1.0, 1.0, 2.0));
    EXPECT_FALSE(setting.SetViewExtents(6e6, 1.0, 1.0, 2.0));
    EXPECT_FALSE(setting.SetViewExtents(1.0, 1.0, 2.0, 2.0));
    EXPECT_FALSE(setting.FitBox({1, 1, 1}, {1, 1, 1}, x, z));
    EXPECT_FALSE(setting.FitBox({0, 0, 0}, {1, 1, 1}, z, z));
    setting.SetPerspective(0.0);
    setting.SetProjectionParams(empty);
    // Compared exactly, since a refused call may not write even a rounded copy. For the two calls
    // that return nothing this is the only check.
    EXPECT_EQ(camera.getProjectionMatrix(), before);
}

} // namespace

TEST_F(ViewSetting, EachCallFindsTheProjectionThatTheCallsBeforeItLeft)
{
    // A cast to a reference throws if the view has another manipulator, so the test fails here and
    // not later on a null pointer.
    auto& manipulator = dynamic_cast<osgEarth::Util::Map3DManipulator&>(*viewer.getCameraManipulator());
    ViewProjectionParams perspective;
    setting.GetProjectionParams(perspective);
    // A box 80 m from west to east and 10 m from south to north and high, on the ground below.
    const osg::Matrixd eastNorthUp = lookingDownFrom(116.0, 40.0, 0.0);
    // Only the rotation applies to a direction; a full transform would add the position on the
    // globe as well.
    const osg::Vec3d halfDiagonal = osg::Matrixd::transform3x3(osg::Vec3d(40.0, 5.0, 5.0), eastNorthUp);
    osg::Vec3f toEye = osg::Matrixd::transform3x3(osg::Z_AXIS, eastNorthUp);
    osg::Vec3f top = osg::Matrixd::transform3x3(osg::Y_AXIS, eastNorthUp);
    ASSERT_TRUE(setting.FitBox(eastNorthUp.getTrans() - halfDiagonal, eastNorthUp.getTrans() + halfDiagonal,
                               toEye, top));
    const Projection fitted = projection();

    setting.Zoom(1.0);
    ViewProjectionParams zoomed;
    setting.GetProjectionParams(zoomed);
    // Zoom scales the extents by one plus its step, so a step of 1.0 doubles them.
    EXPECT_NEAR(zoomed.right, 2.0 * fitted.right, 1e-6);
    EXPECT_NEAR(zoomed.top, 2.0 * fitted.top, 1e-6);

    // Back to a perspective, then orthographic again: as much as the perspective shows at the focal point.
    setting.SetProjectionParams(perspective);
    double fieldOfView = 0.0, aspect = 0.0, zNear = 0.0, zFar = 0.0;
    camera.getProjectionMatrixAsPerspective(fieldOfView, aspect, zNear, zFar);
    setting.SetOrtho();
    // Half the height seen at the focal point is distance times the tangent of half the angle: 30
    // degrees at 1000 m would give 268 m.
    const double halfHeight = manipulator.getDistance() * std::tan(osg::DegreesToRadians(fieldOfView / 2.0));
    EXPECT_NEAR(projection().top, halfHeight, 1e-6 * halfHeight);
    EXPECT_NEAR(projection().right, halfHeight * kAspect, 1e-6 * halfHeight);
}

TEST_F(ViewSetting, WhatTheHostSetsStaysThroughTheFramesThatFollowUntilItZooms)
{
    const auto drawFrames = [&] {
        IGlobeViewFactory::SuspendOnFramed(false);
        for (int frame = 0; frame < 10; ++frame)
            beforeNextFrame(view);
        IGlobeViewFactory::SuspendOnFramed(true);
    };
    // The corners of a box come in single precision, which on the globe rounds them by decimetres.
    const auto expectExtents = [&](double halfWidth, double halfHeight, double tolerance, const char* after) {
        EXPECT_FALSE(projection().perspective) << after;
        EXPECT_NEAR(projection().right, halfWidth, tolerance) << after;
        EXPECT_NEAR(projection().top, halfHeight, tolerance) << after;
    };

    // A box 80 m from west to east and 10 m from south to north and high, on the ground below, seen from
    // above.
    osg::Matrixd eastNorthUp;
    osg::EllipsoidModel().computeLocalToWorldTransformFromLatLongHeight(
        osg::DegreesToRadians(40.0), osg::DegreesToRadians(116.0), 0.0, eastNorthUp);
    const osg::Vec3d centre = eastNorthUp.getTrans();
    const osg::Vec3d east = osg::Matrixd::transform3x3(osg::X_AXIS, eastNorthUp);
    const osg::Vec3d north = osg::Matrixd::transform3x3(osg::Y_AXIS, eastNorthUp);
    const osg::Vec3d up = osg::Matrixd::transform3x3(osg::Z_AXIS, eastNorthUp);
    const osg::Vec3d halfDiagonal = east * 40.0 + north * 5.0 + up * 5.0;
    osg::Vec3f toEye = up, top = north;
    ASSERT_TRUE(setting.FitBox(centre - halfDiagonal, centre + halfDiagonal, toEye, top));
    const Projection fitted = projection();
    // The width decides: a half width of 40 needs a half height of 30 at 4:3, where the 10 m side
    // would need only 5.
    expectExtents(40.0, 30.0, 0.1, "FitBox");
    drawFrames();
    expectExtents(fitted.right, fitted.top, 1e-9, "FitBox");
    for (const double side : {-1.0, 1.0}) {
        osg::Vec3f window;
        // The box's west end falls on x = 0 and its east end on x = 160.
        setting.WorldToWindow(centre + east * (40.0 * side), window);
        EXPECT_NEAR(window.x(), 80.0 + 80.0 * side, 1.0) << "the box fills the window's width";
    }

    ViewProjectionParams saved;
    setting.GetProjectionParams(saved);
    // These extents have a ratio of 1.25 and not the window's 4:3, so a later frame that put the
    // window's shape back would be noticed.
    ASSERT_TRUE(setting.SetViewExtents(50.0, 40.0, 0.0, 0.0));
    drawFrames();
    expectExtents(50.0, 40.0, 1e-9, "SetViewExtents");

    setting.SetProjectionParams(saved); // whose half height follows the present aspect ratio
    drawFrames();
    // The saved half width of about 40 returns, but the half height is 40 / 1.25 = 32 and not the
    // saved 30.
    expectExtents(fitted.right, fitted.right / 1.25, 1e-9, "SetProjectionParams");

    setting.Zoom(0.5);
    drawFrames();
    // A step of 0.5 scales by 1.5, giving about 60 by 48; the factor 1.2 is 1.5 / 1.25.
    expectExtents(fitted.right * 1.5, fitted.right * 1.2, 1e-9, "Zoom");
}

TEST_F(OpeningView, APlaceThatTheHostRestoresAtOnceStands)
{
    // Suspended before the view is opened, with no settling in between, so the host's call comes
    // as early as it can.
    IGlobeViewFactory::SuspendOnFramed(true);
    CGlobeViewPort& view = open();
    osgGA::CameraManipulator& camera = *view.GetViewer()->getCameraManipulator();
    CameraClock clock(dynamic_cast<osgEarth::Util::Map3DManipulator&>(camera));
    IViewSetting& setting = *view.GetViewSetting();

    ViewProjectionParams saved;
    setting.GetProjectionParams(saved);
    saved.manipulatorMatrix = lookingDownFrom(-70.65, -33.45, 20000.0);
    setting.SetProjectionParams(saved);
    // Time enough for a motion still under way to carry the camera off the restored place.
    clock.run(view, 3.0);

    // As the record carries it, in single precision.
    EXPECT_THAT(camera.getMatrix(), IsSamePlace(osg::Matrixd(saved.manipulatorMatrix)));
}

TEST_F(ViewSetting, WhatTheHostSetsDuringAFlightOrAGlideEndsItAndStands)
{
    auto& manipulator = dynamic_cast<osgEarth::Util::Map3DManipulator&>(*viewer.getCameraManipulator());
    CameraClock clock(manipulator);
    osgGA::EventQueue& input =
        *dynamic_cast<osgViewer::GraphicsWindow&>(*camera.getGraphicsContext()).getEventQueue();
    const osg::Matrixd beijing = lookingDownFrom(116.0, 40.0, 0.0);
    const osg::Vec3d north = osg::Matrixd::transform3x3(osg::Y_AXIS, beijing);
    const osg::Vec3d up = osg::Matrixd::transform3x3(osg::Z_AXIS, beijing);
    const osg::Vec3d halfDiagonal = osg::Matrixd::transform3x3(osg::Vec3d(400.0, 50.0, 50.0), beijing);

    // What goes on after its input: the clock stands still between the events of one frame, so that the
    // release comes right after the last step of the drag.
    const std::pair<const char*, std::function<void()>> motions[] = {
        {"a flight",
         [&] {
             // The flight takes 3 seconds and only 0.5 pass, so the host's call finds it in
             // mid-air.
             manipulator.setViewpoint({"", 0.0, 0.0, 0.0, 30.0, -60.0, 5e6}, 3.0);
             clock.run(view, 0.5);
         }},
        {"a throw",
         [&] {
             input.mouseButtonPress(80.0f, 60.0f, 1);
             input.mouseMotion(110.0f, 60.0f);
             input.mouseButtonRelease(110.0f, 60.0f, 1);
             clock.run(view, 0.1);
         }},
        {"a wheel step",
         [&] {
             input.mouseScroll(osgGA::GUIEventAdapter::SCROLL_UP);
             clock.run(view, 0.02);
         }},
    };
    // The host's own moves start from where the camera is, and only a flight would undo them.
    const struct
    {
        const char* name;
        // True for calls that set a place of their own; the others move on from where the camera
        // is and are tried against the flight only.
        bool isPlacement;
        std::function<void()> call;
    } placements[] = {
        {"SetProjectionParams", true,
         [&] {
             ViewProjectionParams saved;
             setting.GetProjectionParams(saved);
             saved.manipulatorMatrix = lookingDownFrom(-70.65, -33.45, 20000.0);
             setting.SetProjectionParams(saved);
         }},
        {"FitBox", true,
         [&] {
             osg::Vec3f toEye = up, top = north;
             setting.FitBox(beijing.getTrans() - halfDiagonal, beijing.getTrans() + halfDiagonal, toEye, top);
         }},
        {"Zoom", false, [&] { setting.Zoom(-0.5); }},
        {"Pan", false, [&] { setting.Pan(0.2, 0.1); }},
        {"Rotate", false, [&] { setting.Rotate(0.2, 0.1); }},
    };
    for (const auto& [motion, start] : motions) {
        // The binding refers into the array, so comparing addresses tells whether this is the
        // first motion.
        const bool isFlight = &start == &motions[0].second;
        for (const auto& [name, isPlacement, place] : placements) {
            if (!isPlacement && !isFlight)
                continue;
            // Without a duration the camera is there at once, which gives each pairing the same
            // start.
            manipulator.setViewpoint({"", 116.0, 40.0, 0.0, 0.0, -90.0, 1e7});
            start();
            place();
            const osg::Matrixd placed = manipulator.getMatrix();
            // A perspective's planes follow the scene from frame to frame, and its extents with them.
            const auto extents = [&] {
                const Projection now = projection();
                // Dividing by the near plane leaves the angle alone: a right edge of 0.2 at near 1
                // and one of 0.4 at near 2 count as equal.
                const double scale = now.perspective ? now.zNear : 1.0;
                return osg::Vec2d(now.right, now.top) / scale;
            };
            const osg::Vec2d extentsPlaced = extents();
            // Longer than the 3-second flight, so one that was not ended would have arrived by
            // now.
            clock.run(view, 4.0);

            EXPECT_THAT(manipulator.getMatrix(), IsSamePlace(placed)) << name << " after " << motion;
            EXPECT_LT((extents() - extentsPlaced).length(), 1e-9 * extentsPlaced.length())
                << name << " after " << motion;
            // FitBox leaves an orthographic projection behind; the next pairing has to start from
            // a perspective again.
            setting.SetProjectionParams({-0.2, 0.2, -0.15, 0.15, 1.0, 1e8, true, osg::Matrixf(placed)});
        }
    }
}
