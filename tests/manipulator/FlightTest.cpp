/*
 * Flies the camera between viewpoints on a globe and checks its course, its arrival, its duration
 * and what ends or prevents a flight. All tests but the last start through takeOff(), let the
 * rig's clock run and compare the camera with figures worked out by hand. The clock moves 1/64 s a
 * frame, so run(1.0) after takeOff() is exactly half of a 2 s flight.
 */
#include "manipulator/CameraRig.h"
#include "support/CapturedLog.h"

using namespace camera_test;
using namespace osgEarth;

namespace {

Viewpoint over(const Place& place, double heading = 0.0, double range = 1000.0)
{
    return {"", place.x, place.y, 0.0, heading, -45.0, range};
}

/// Asks for the flight, and runs the frame with which it starts.
void takeOff(CameraRig& rig, const Viewpoint& from, const Viewpoint& to, double duration)
{
    // Without a duration this is a jump, so it does not matter where the last flight ended.
    rig.camera->setViewpoint(from);
    rig.camera->setViewpoint(to, duration);
    rig.step();
}

} // namespace

TEST(Flight, IsHalfWayAndHighestAtHalfTimeAndTurnsTheShortWay)
{
    CameraRig rig;
    takeOff(rig, over({10.0, 0.0}, 170.0), over({30.0, 0.0}, -170.0), 2.0);

    rig.run(1.0);

    // Ends 20 degrees apart on the equator have a chord of 2R sin(10°), about 2215 km. At half
    // time the whole of it is added to the mean range of 1000 m.
    const double chord = 2.0 * osg::WGS_84_RADIUS_EQUATOR * std::sin(osg::DegreesToRadians(10.0));
    EXPECT_THAT(rig.focalPoint(), IsNear(rig.worldOf({20.0, 0.0}), 1e-3));
    EXPECT_NEAR(rig.camera->getDistance(), 1000.0 + chord, 1e-3);
    EXPECT_NEAR(std::abs(rig.heading()), 180.0, 1e-6);
}

TEST(Flight, HasNoArcWhenItDescendsFartherThanItTravels)
{
    CameraRig rig;
    takeOff(rig, over({10.0, 0.0}, 0.0, 1e6), over({10.1, 0.0}, 0.0, 2000.0), 2.0);
    rig.run(1.0);
    // The drop of 998 km exceeds the 11 km travelled, so this is the plain mean, (1000000 + 2000)
    // / 2.
    EXPECT_NEAR(rig.camera->getDistance(), 501000.0, 1e-3);
}

TEST(Flight, GoesSmoothlyToTheAntipode)
{
    CameraRig rig;
    // The first target is exactly opposite Beijing, where no single way is the shortest. The
    // second is 0.01 degrees off.
    for (const Place& target : {Place{-64.0, -40.0}, Place{-64.01, -40.0}}) {
        takeOff(rig, over(kBeijing), over(target), 2.0);
        while (rig.camera->isSettingViewpoint()) {
            const osg::Matrixd before = rig.camera->getMatrix();
            rig.step();
            ASSERT_LT(angleBetween(before, rig.camera->getMatrix()), 0.1);
            // A straight line to the antipode would pass through the centre of the globe.
            ASSERT_GT(rig.focalPoint().length(), osg::WGS_84_RADIUS_POLAR);
        }
        EXPECT_THAT(rig.focalPoint(), IsNear(rig.worldOf(target), 1e-6));
    }
}

TEST(Flight, KeepsWhatItsTargetLeavesUnset)
{
    CameraRig rig;
    Viewpoint onlyRange;
    onlyRange.range() = Distance(5.0, Units::KILOMETERS);

    takeOff(rig, over(kBeijing, 25.0), onlyRange, 1.0);
    rig.run(1.0);

    EXPECT_THAT(rig.focalPoint(), IsNear(rig.worldOf(kBeijing), 1e-6));
    EXPECT_NEAR(rig.heading(), 25.0, 1e-9);
    EXPECT_NEAR(rig.pitch(), -45.0, 1e-9);
    EXPECT_EQ(rig.camera->getDistance(), 5000.0);
}

TEST(Flight, CanTakeItsDurationFromItsLength)
{
    CameraRig rig;
    rig.camera->getSettings()->setAutoViewpointDurationEnabled(true);
    // A chord of half a radius eases to 1 - 0.5 / (0.5 + 2.25).
    const double halfARadiusAway = osg::RadiansToDegrees(2.0 * std::asin(0.25));

    // The 1 s asked for gives way to 3 s plus up to 5 s: 9/11 of those for half a radius, about
    // 7.09 s in all, and the full 8 s for a chord of 1.41 radii.
    for (const auto& [longitude, seconds] :
         {std::pair{0.0, 3.0}, {halfARadiusAway, 3.0 + 5.0 * 9.0 / 11.0}, {90.0, 8.0}}) {
        takeOff(rig, over({0.0, 0.0}), over({longitude, 0.0}), 1.0);
        const double start = rig.now;
        while (rig.camera->isSettingViewpoint())
            rig.step();
        EXPECT_NEAR(rig.now - start, seconds, CameraRig::kFrameSeconds);
    }
}

TEST(Flight, StopsWhereItIsWhenCancelled)
{
    CameraRig rig;
    takeOff(rig, over({10.0, 0.0}), over({30.0, 0.0}), 2.0);
    rig.run(0.5);
    const osg::Matrixd inFlight = rig.camera->getMatrix();

    rig.camera->cancelViewpointTransition();
    rig.run(2.0);

    EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(inFlight));

    // Nor does a camera that looks more steeply down than the pitch limits allow tilt, as one that the host
    // has placed looking straight down does.
    rig.lookAt(kSantiago, 0.0, -80.0, 20000.0);
    for (const auto end : {&Map3DManipulator::clearViewpoint, &Map3DManipulator::cancelViewpointTransition}) {
        // A camera looks along its own negative z, so in a frame whose z is up it looks straight
        // down.
        rig.camera->setByMatrix(rig.frameAt(kSantiago, 20000.0));
        const osg::Matrixd steep = rig.camera->getMatrix();
        ASSERT_LT(rig.pitch(), rig.camera->getSettings()->getMinPitch());

        (rig.camera.get()->*end)();
        rig.step();
        EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(steep));
    }
}

TEST(Flight, ToAPlaceThatIsNotOnTheMapIsRefusedWithAWarning)
{
    CameraRig rig;
    const osg::Matrixd before = rig.camera->getMatrix();
    const support::CapturedLog log;

    // These are Beijing's coordinates swapped, and 116 cannot be a latitude.
    rig.camera->setViewpoint(over({40.0, 116.0}), 1.0);
    rig.run(1.5);

    EXPECT_EQ(rig.camera->getMatrix(), before);
    EXPECT_THAT(log.warnings(), testing::ElementsAre(testing::HasSubstr("not on the map")));
}
