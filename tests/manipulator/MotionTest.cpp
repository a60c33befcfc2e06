/*
 * Moves the real camera by drags, keys, wheel and direct calls, and checks where it ends up. The
 * Motion tests run on a globe and on a projected map, both starting at heading 30 and pitch -50, 2
 * km from level ground; the others need a view from space, hills or a wheel. Many of them take the
 * world point under a pixel, move the camera, and ask at which pixel that point is now. Direct
 * calls act at once, while queued events wait for the next step.
 */
#include "manipulator/CameraRig.h"

using namespace camera_test;

namespace {

constexpr int kLeft = Event::LEFT_MOUSE_BUTTON;
// Lies 100 pixels right of the middle and 60 below it, so it cannot be mistaken for the focal
// point.
const osg::Vec2f kAside(300.0f, 90.0f);

struct Site
{
    const char* name;
    osg::ref_ptr<osgEarth::MapNode> (*createMap)(const Heights&);
    Place place;
};

/// Level ground, 100 m high, seen from 2 km.
class Motion : public testing::TestWithParam<Site>
{
protected:
    // The rig is declared further down but is built before this body runs.
    Motion() { rig.lookAt(GetParam().place, 30.0, -50.0, 2000.0); }

    CameraRig rig{GetParam().createMap([](double, double) { return 100.0f; })};
};

INSTANTIATE_TEST_SUITE_P(, Motion,
                         testing::Values(Site{"Globe", createGlobe, kSantiago},
                                         Site{"Projected", createProjectedMap, kSite}),
                         [](const auto& site) { return site.param.name; });

} // namespace

TEST_P(Motion, TheHostsPanAndZoomGoByTheirDeltasWhateverThePointerDidLast)
{
    rig.dragAndHold(kLeft, kAside, {280, 120});
    const osg::Vec3d focalPoint = rig.focalPoint();
    rig.camera->pan(0.5, -0.2);
    // The focal point starts at pixel (200, 150). A pan of 0.5 and -0.2 moves it by 0.5 * 200 =
    // 100 and -0.2 * 150 = -30 pixels.
    EXPECT_THAT(rig.pixelOf(focalPoint), IsNear(osg::Vec2f(300, 120), 0.1));

    rig.turnWheel(kAside, 1);
    const osg::Vec3d eye = rig.eye(), target = rig.focalPoint();
    rig.camera->zoom(0.0, -0.5);
    // Half the range along the view axis puts the eye midway to its target. A zoom towards the
    // wheel's pointer would miss that point.
    EXPECT_THAT(rig.eye(), IsNear((eye + target) / 2.0, 0.01));
}

TEST_P(Motion, ADragGoesByTheCameraAsItIsNotAsItWasLastDrawn)
{
    rig.camera->rotate(1.0, 0.0);
    // No frame has run since the rotation, so this is the ground under the camera's new matrix. A
    // drag that used the last drawn one would grab another point.
    const osg::Vec3d grabbed = rig.groundAt(kAside);

    rig.dragAndHold(kLeft, kAside, CameraRig::kMiddle, 1, 5);

    EXPECT_THAT(rig.pixelOf(grabbed), IsNear(CameraRig::kMiddle, 0.1));
}

TEST_P(Motion, AThrownDragSlowsDownAndStops)
{
    const osg::Vec3d start = rig.focalPoint();
    rig.dragAndHold(kLeft, kAside, {250, 110}, 5);
    rig.send(Event::RELEASE, {250, 110});
    // The release is only queued, so this is still the end of the drag, and the first step of the
    // loop begins the throw.
    const osg::Vec3d released = rig.focalPoint();
    std::vector<double> glide;
    for (int frame = 0; frame < 60; ++frame) {
        const osg::Vec3d before = rig.focalPoint();
        rig.step();
        glide.push_back((rig.focalPoint() - before).length());
    }

    ASSERT_GT(glide[0], 1.0);
    EXPECT_NEAR(glide[1] / glide[0], 0.9, 0.01);
    EXPECT_NEAR(glide[20] / glide[0], std::pow(0.9, 20), 0.01);
    // The throw is over well within 60 frames, and it ends exactly and does not just fade.
    EXPECT_EQ(glide.back(), 0.0);
    const osg::Vec3d dragged = released - start, thrown = rig.focalPoint() - released;
    // The product of two vectors is their dot product, so this is the cosine of the angle between
    // them.
    EXPECT_GT(dragged * thrown / (dragged.length() * thrown.length()), 0.99) << "the same way";
    // The drag took 5 frames, and the first frame of the throw covers 0.9 of what one of them did.
    EXPECT_NEAR(glide[0], 0.9 * dragged.length() / 5.0, 0.05 * glide[0]) << "at the pace of the drag";
}

TEST_P(Motion, AnOrthographicViewIsDraggedAndPannedAlike)
{
    rig.viewer->getCamera()->setProjectionMatrixAsOrtho(-1.0, 1.0, -1.0, 1.0, 1.0, 1e4);
    const osg::Vec3d grabbed = rig.focalPoint();

    rig.drag(kLeft, CameraRig::kMiddle, kAside);
    EXPECT_THAT(rig.pixelOf(grabbed), IsNear(kAside, 0.1));
    // The pan of -0.5 and 0.4 is -100 and 60 pixels, just the reverse of the drag.
    rig.camera->pan(-0.5, 0.4);
    EXPECT_THAT(rig.pixelOf(grabbed), IsNear(CameraRig::kMiddle, 0.1));
}

TEST_P(Motion, ARotationTurnsAboutThePressedPointOrElseTheFocalPoint)
{
    const osg::Vec3d focalPoint = rig.focalPoint();
    rig.camera->rotate(0.2, 0.1);
    EXPECT_THAT(rig.focalPoint(), IsNear(focalPoint, 0.01)) << "no anchor yet";
    EXPECT_NEAR(rig.heading(), 30.0 + osg::RadiansToDegrees(0.2), 1e-4);
    EXPECT_NEAR(rig.pitch(), -50.0 + osg::RadiansToDegrees(0.1), 1e-4);

    rig.step();
    const osg::Vec3d pressed = rig.groundAt(kAside);
    // The 40 and 15 pixels are -0.2 and -0.1 radians, which undo the rotation above, but about the
    // pressed point.
    rig.drag(Event::MIDDLE_MOUSE_BUTTON, kAside, kAside + osg::Vec2f(-40, -15));
    EXPECT_THAT(rig.pixelOf(pressed), IsNear(kAside, 0.1));
    EXPECT_NEAR(rig.heading(), 30.0, 0.01);
    EXPECT_NEAR(rig.pitch(), -50.0, 0.01);

    const osg::Vec3d newFocalPoint = rig.focalPoint();
    // An anchor 1000 km away would fling the camera off, so the focal point has to take its place.
    rig.camera->setRotateAnchor(pressed + osg::Vec3d(1e6, 0.0, 0.0));
    rig.camera->rotate(0.2, 0.0);
    EXPECT_THAT(rig.focalPoint(), IsNear(newFocalPoint, 0.01)) << "an anchor left far behind";
}

TEST_P(Motion, ThePitchStopsAtItsLimitsButCanComeBackFromBeyondThem)
{
    rig.camera->rotate(0.1, -1.0);
    // Minus one radian would end near -107 degrees. The pitch is left as it was, not moved to the
    // limit, and the heading still turns.
    EXPECT_NEAR(rig.pitch(), -50.0, 1e-4);
    EXPECT_NEAR(rig.heading(), 30.0 + osg::RadiansToDegrees(0.1), 1e-4);

    rig.camera->getSettings()->setMinMaxPitch(-89.0, -70.0);
    rig.camera->rotate(0.0, 0.01);
    rig.camera->rotate(0.0, osg::DegreesToRadians(-5.0));
    // At -50 the pitch is now above its maximum of -70. The step further away does nothing, while
    // the 5 degrees towards the range count although -55 is still outside it.
    EXPECT_NEAR(rig.pitch(), -55.0, 1e-4);
}

TEST_P(Motion, TheEyeIsHeldThirtyMetresUpUnlessAvoidanceIsOff)
{
    // The eye starts 100 * sin(30°) = 50 m above the ground.
    rig.jumpTo(GetParam().place, 30.0, -30.0, 100.0, 100.0);
    rig.camera->rotate(0.0, osg::DegreesToRadians(26.0));
    EXPECT_NEAR(rig.pitch(), -30.0, 1e-4) << "refused: it would end 7 m up";

    rig.camera->zoom(0.0, -0.9);
    // A tenth of the range would leave the eye 5 m up, so it is lifted to 30.
    EXPECT_NEAR(rig.heightAboveGround(rig.eye()), 30.0, 0.01);
    EXPECT_NEAR(rig.heading(), 30.0, 1e-3);

    rig.camera->getSettings()->setTerrainAvoidanceEnabled(false);
    rig.camera->zoom(0.0, -0.9);
    // A tenth of the 30 m that it had.
    EXPECT_NEAR(rig.heightAboveGround(rig.eye()), 3.0, 0.01);
}

TEST_P(Motion, AViewpointsOffsetIsNotAppliedAgainWithEachStep)
{
    Viewpoint shifted = rig.camera->getViewpoint();
    shifted.positionOffset() = osg::Vec3d(50.0, 0.0, 20.0);
    rig.camera->setViewpoint(shifted);
    const osg::Matrixd before = rig.camera->getMatrix();

    // Steps of zero still go through the camera's update, where an offset applied twice would
    // show.
    rig.camera->zoom(0.0, 0.0);
    rig.camera->pan(0.0, 0.0);

    EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(before));
}

TEST(MotionFromSpace, ADragOffTheGlobeMovesNothingAndOneOnItTurnsIt)
{
    CameraRig rig;
    rig.jumpTo(kSantiago, 0.0, -90.0, 4e7);
    const osg::Matrixd before = rig.camera->getMatrix();

    // The first drag starts off the globe. The second starts on it but ends off it, in a single
    // frame with no point between.
    rig.drag(kLeft, {10, 10}, CameraRig::kMiddle, 1);
    rig.drag(kLeft, CameraRig::kMiddle, {390, 10}, 1);
    EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(before));

    const osg::Vec3d grabbed = rig.groundAt({190, 150});
    rig.drag(kLeft, {190, 150}, {210, 160});
    EXPECT_THAT(rig.pixelOf(grabbed), IsNear(osg::Vec2f(210, 160), 3.0));
}

TEST(MotionFromSpace, AHeldKeyCarriesTheCameraOverThePoleWithoutAFlip)
{
    CameraRig rig;
    rig.jumpTo({0.0, 75.0}, 0.0, -90.0, 1e7);

    rig.sendKey(Event::KEYDOWN, Event::KEY_Up);
    for (int frame = 0; frame < 80; ++frame) {
        const osg::Matrixd before = rig.camera->getMatrix();
        rig.step();
        ASSERT_LT(angleBetween(before, rig.camera->getMatrix()), 0.01);
    }

    // Past the pole the longitude is the opposite one and north lies behind, so both read 180 or
    // -180 although the camera itself has turned smoothly.
    EXPECT_NEAR(std::abs(rig.camera->centerMap().x()), 180.0, 1.0);
    EXPECT_NEAR(std::abs(rig.heading()), 180.0, 1.0);
}

TEST(MotionFromSpace, ARotationOrbitsTheFocalPointWhateverTheAnchor)
{
    CameraRig rig;
    rig.jumpTo(kBeijing, 0.0, -60.0, 150000.0);
    rig.camera->setRotateAnchor(rig.worldOf({116.2, 40.0}));

    rig.camera->rotate(osg::PI_2, osg::DegreesToRadians(15.0));

    // The heading becomes 90 and the pitch -60 + 15 = -45, so the eye is as far west of the focal
    // point as above it, about 106 km each.
    const osg::Vec3d westAndAbove = osg::Vec3d(-1.0, 0.0, 1.0) * (150000.0 * std::sqrt(0.5));
    EXPECT_THAT(rig.eye(), IsNear(westAndAbove * rig.frameAt(kBeijing), 1e-3));
}

TEST(MotionOverHills, AHeldKeyKeepsTheAltitudeAndStopsAtTheEdgeOfTheMap)
{
    // The ground rises and falls between 0 and 400 m, so a camera that followed it would change
    // its altitude.
    CameraRig rig(
        createProjectedMap([](double, double y) { return float(200.0 + 200.0 * std::sin(y / 300.0)); }));
    rig.lookAt(kSite, 0.0, -20.0, 3000.0);
    const osg::Vec3d start = rig.eye();

    rig.holdKey(Event::KEY_Up, 10.0);

    EXPECT_NEAR(rig.eye().z(), start.z(), 1e-3);
    // The map's sides are 20 km long, so its edge is 10000 m north of the middle.
    EXPECT_NEAR(rig.focalPoint().y(), kSite.y + 10000.0, 500.0);
}

TEST(WheelZoom, ScalesTheRoomAboveTheLeastHeightAndCanBackOffFromNone)
{
    CameraRig rig;
    rig.lookAt(kBeijing, 0.0, -90.0, 200.0);
    // One long frame takes the whole notch as a single step of -0.3.
    rig.sendWheel(CameraRig::kMiddle, Event::SCROLL_UP);
    rig.now += 1.0;
    rig.step();
    // The least height is 30 m, which leaves 170 m of room. The notch takes 0.3 of that, 51 m, and
    // not of the 200.
    EXPECT_NEAR(rig.camera->getDistance(), 200.0 - 170.0 * 0.3, 1e-3);

    // Uses up the room, so that the two notches that follow have nothing left to scale.
    rig.camera->zoom(0.0, -1.0);
    rig.turnWheel(CameraRig::kMiddle, 2);
    EXPECT_NEAR(rig.camera->getDistance(), 30.0, 1e-3);
    EXPECT_NEAR(rig.camera->getSettings()->getScrollSensitivity(), 0.3, 1e-3) << "slowed near the anchor";

    rig.turnWheel(CameraRig::kMiddle, -15);
    // Scaling a room of zero would give zero for any number of notches, so the way out needs more
    // than a factor.
    EXPECT_GT(rig.camera->getDistance(), 50.0);
}
