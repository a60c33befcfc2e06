// The camera on the sample map, at the places where a globe's arithmetic tends to break.

#include "earth/geo/TileKey.h"
#include "earth/terrain/Terrain.h"
#include "manipulator/CameraRig.h"
#include "manipulator/IManipulatorObserver.h"
#include "manipulator/RecalculateCameraMatrixNotify.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>

#include <random>

using namespace camera_test;
using namespace osgEarth::Util;

namespace {

constexpr int kLeft = Event::LEFT_MOUSE_BUTTON;
constexpr int kMiddleButton = Event::MIDDLE_MOUSE_BUTTON;
constexpr int kRight = Event::RIGHT_MOUSE_BUTTON;
// Metres from the focal point to the eye in most views here; the bindings are measured as
// fractions of it.
constexpr double kRange = 1500.0;
constexpr double kFewPixels = 2.0;
const osg::Vec2f kMiddle = CameraRig::kMiddle;
// Lies 100 pixels to the right of the middle and 60 below it, as y grows upwards.
const osg::Vec2f kAside(300.0f, 90.0f);

// One place to run the suite at. The name becomes part of the test's name and of the picture
// files, so it must be unique and hold only letters, digits or underscores.
struct Site
{
    const char* name;
    Place place;
    unsigned deepestLevel = kAllLevels;
};

/// Every tile of a row meets at the pole, so that each further level would double a test's time.
constexpr unsigned kPolarLevels = 5;

class RealTerrain : public testing::TestWithParam<Site>
{
protected:
    double clearance() const { return rig.heightAboveGround(rig.eye()); }

    /// Back to a view whose tiles are loaded already.
    void reset(double heading, double pitch, double range = kRange)
    {
        // The point at height zero stands at minus the ground's height above the ground, so the
        // sign is turned round: over ground at 1238 m the call returns -1238, and the jump aims at
        // 1238.
        rig.jumpTo(place, heading, pitch, range, -rig.heightAboveGround(rig.worldOf(place)));
    }

    const Place place = GetParam().place;
    // Built anew for each test, so neither loaded tiles nor camera settings carry over from one to
    // the next.
    CameraRig rig{loadSampleMap(GetParam().deepestLevel)};
};

// The antimeridian site lies 0.001 degrees, some 107 m, from the line, and the northern site about
// 220 m from its pole, so views with a range of 1500 m reach across both.
INSTANTIATE_TEST_SUITE_P(, RealTerrain,
                         testing::Values(Site{"Beijing", kBeijing}, Site{"Ridge", {-84.25, 36.59}},
                                         Site{"Santiago", kSantiago}, Site{"Antimeridian", {179.999, -16.8}},
                                         Site{"NorthPole", {30.0, 89.998}, kPolarLevels},
                                         Site{"SouthPole", {-100.0, -89.9195}, kPolarLevels}),
                         [](const auto& site) { return site.param.name; });

void twoFingers(CameraRig& rig, const osg::Vec2f& firstStep, const osg::Vec2f& secondStep)
{
    const osg::Vec2f first(150.0f, 150.0f), second(250.0f, 150.0f);
    rig.sendTouch(Event::TOUCH_BEGAN, {first, second});
    // Repeating the starting points gives the next move a position to be measured from, so the
    // whole step falls between two moves.
    rig.sendTouch(Event::TOUCH_MOVED, {first, second});
    rig.sendTouch(Event::TOUCH_MOVED, {first + firstStep, second + secondStep});
    rig.step(8);
    rig.sendTouch(Event::TOUCH_ENDED, {first + firstStep, second + secondStep});
    rig.step();
}

} // namespace

TEST_P(RealTerrain, ADragKeepsTheGrabbedPointUnderThePointerWithoutShakingOrFlipping)
{
    rig.lookAt(place, 20.0, -50.0, kRange);
    support::keepPicture(*rig.viewer->picture(), std::string("before-drag-") + GetParam().name);

    for (const double pitch : {-89.9, -50.0}) {
        // The same 60 events are spread over 60 frames or packed into 15. As 60 divides by 4, the
        // last event is still followed by a checked frame.
        for (const int eventsPerFrame : {1, 4}) {
            for (const auto& [from, to] : {std::pair{kAside, osg::Vec2f(60, 240)}, {{100, 260}, {330, 40}}}) {
                reset(20.0, pitch);
                // Taken before the push, so it is the ground itself that the test follows and not
                // what the camera believes it has grabbed.
                const osg::Vec3d grabbed = rig.groundAt(from);
                rig.send(Event::PUSH, from, kLeft);
                for (int event = 1; event <= 60; ++event) {
                    const osg::Vec2f pointer = from + (to - from) * (float(event) / 60.0f);
                    rig.send(Event::DRAG, pointer, kLeft);
                    if (event % eventsPerFrame != 0)
                        continue;
                    const osg::Matrixd before = rig.camera->getMatrix();
                    rig.step();
                    ASSERT_THAT(rig.pixelOf(grabbed), IsNear(pointer, kFewPixels)) << pitch << " " << event;
                    // The angle is in radians, so one frame may turn the camera by less than 0.06
                    // degrees; a flip or a shake would go far beyond that.
                    ASSERT_LT(angleBetween(before, rig.camera->getMatrix()), 1e-3);
                }
            }
        }
    }
    support::keepPicture(*rig.viewer->picture(), std::string("after-drag-") + GetParam().name);
}

TEST_P(RealTerrain, TheWheelClosesInOnThePointUnderThePointer)
{
    rig.lookAt(place, 20.0, -50.0, kRange);
    const osg::Vec3d pointed = rig.groundAt(kAside);
    const osg::Matrixd before = rig.camera->getMatrix();

    // The bindings test below expects one step at the middle to leave 0.7 to 0.8 of the range. At
    // 0.75 a step, eight leave about 0.1, well within the sixth allowed.
    rig.turnWheel(kAside, 8);

    EXPECT_LT((rig.eye() - pointed).length(), kRange / 6.0);
    EXPECT_THAT(rig.pixelOf(pointed), IsNear(kAside, kFewPixels));
    EXPECT_LT(angleBetween(before, rig.camera->getMatrix()), 1e-3);
}

TEST_P(RealTerrain, NoMotionLeavesTheEyeUnderTheTerrain)
{
    rig.lookAt(place, 0.0, -15.0, 300.0);
    // The seed is fixed, and the lambdas below draw new pixels and deltas each time they are
    // called, so the rounds differ but each run repeats them.
    std::mt19937 random(1);
    const auto pixel = [&] { return osg::Vec2f(float(random() % 400), float(random() % 300)); };
    const auto delta = [&] { return std::uniform_real_distribution(-0.5, 0.5)(random); };
    const std::function<void()> motions[] = {[&] { rig.drag(kLeft, pixel(), pixel(), 3); },
                                             [&] { rig.drag(kMiddleButton, pixel(), pixel(), 3); },
                                             [&] { rig.turnWheel(pixel(), 1); },
                                             [&] { rig.camera->pan(delta(), delta()); },
                                             [&] { rig.camera->rotate(delta(), 0.1); },
                                             [&] { rig.camera->zoom(0.0, delta() - 0.1); }};

    for (int round = 0; round < 40; ++round) {
        if (round % 5 == 0) {
            // Eight resets, 45 degrees apart, look all round the compass. At 10 degrees down and
            // 300 m, the eye starts only about 52 m above the focal point, so rising ground soon
            // matters.
            reset(9.0 * round, -10.0, 300.0);
            rig.camera->zoom(0.0, 0.0);
        }
        for (const auto& move : motions) {
            move();
            // The limit is half a metre less than the 30 m that the camera keeps from the terrain.
            // The loop variable refers into the array, so the subtraction gives the index of the
            // motion.
            ASSERT_GT(clearance(), 29.5) << "round " << round << ", motion " << &move - motions;
        }
    }
}

TEST_P(RealTerrain, AFocalPointUnderTheGroundGoesUpOntoItAndTheViewStandsFromThereAsAsked)
{
    // Where no tile has come yet, the first ones show the ground over the focal point.
    rig.jumpTo(place, 20.0, -40.0, 20.0);
    // Tiles arrive here while the clock stands still. The eye must be clear straight away, whereas
    // the focal point is checked only after the 1.1 seconds that follow.
    rig.viewer->settle();
    EXPECT_GT(clearance(), 29.5) << "at once";
    rig.run(1.1);
    EXPECT_GT(rig.heightAboveGround(rig.focalPoint()), -0.5);
    // The higher of the ground and the height asked for, 0: ground at 1238 m gives 1238, ground
    // below zero leaves 0.
    EXPECT_NEAR(rig.camera->centerMap().z(), std::max(0.0, -rig.heightAboveGround(rig.worldOf(place))), 0.5);
    // At 40 degrees down, 20 m of range lift the eye only about 13 m above the focal point, so
    // terrain avoidance has to raise it to 30 m.
    EXPECT_NEAR(clearance(), 30.0, 0.5) << "a range of 20 m puts the eye too low";

    // A focal point deep under the ground puts the eye there too, as a height of 0 does in the hills. The
    // same view from the ground is what the camera is to end in.
    const double ground = -rig.heightAboveGround(rig.worldOf(place));
    // Asks for one fixed view at a chosen altitude and runs a little past the end of the flight.
    // With 0 seconds it is a jump followed by a few frames.
    const auto goTo = [&](double altitude, double seconds) {
        Viewpoint target("", 0.0, 0.0, 0.0, -25.0, -20.0, 2000.0);
        target.focalPoint() = osgEarth::GeoPoint(rig.map->getMapSRS(), place.x, place.y, altitude);
        rig.camera->setViewpoint(target, seconds);
        rig.run(seconds + 0.1);
    };
    reset(0.0, -90.0, 5000.0);
    goTo(ground, 0.0);
    // The reference for all that follows: a view from a focal point on the ground, with no
    // correction to make.
    const osg::Matrixd fromTheGround = rig.camera->getMatrix();
    const auto standsAsAsked = [&](const std::string& when) {
        // Found in the tiles' own way, the ground differs by millimetres.
        EXPECT_THAT(rig.eye(), IsNear(fromTheGround.getTrans(), 0.02)) << when;
        EXPECT_LT(angleBetween(rig.camera->getMatrix(), fromTheGround), 1e-9) << when;
        const Viewpoint seen = rig.camera->getViewpoint();
        EXPECT_NEAR(seen.heading()->as(osgEarth::Units::DEGREES), -25.0, 1e-6) << when;
        EXPECT_NEAR(seen.pitch()->as(osgEarth::Units::DEGREES), -20.0, 1e-6) << when;
        EXPECT_NEAR(seen.range()->as(osgEarth::Units::METERS), 2000.0, 1e-6) << when;
        EXPECT_NEAR(rig.heightAboveGround(rig.focalPoint()), 0.0, 0.5) << when;
    };

    // Without terrain avoidance the camera stays where it was put; the tiles that come once it is on again
    // bring it up, at a flight's pace.
    rig.camera->getSettings()->setTerrainAvoidanceEnabled(false);
    // A range of 2000 m at 20 degrees puts the eye 684 m above the focal point. With that point
    // 1000 m down, the eye ends some 316 m under level ground.
    goTo(ground - 1000.0, 0.0);
    ASSERT_LT(clearance(), -100.0);
    rig.camera->getSettings()->setTerrainAvoidanceEnabled(true);
    // A quarter of the globe that lies 90 degrees or more to the east or west leaves it where it is.
    const osg::Matrixd buried = rig.camera->getMatrix();
    osgEarth::TerrainCallbackContext context;
    const osgEarth::TileKey elsewhere(1, place.x < 0.0 ? 3 : 0, 0, rig.map->getMap()->getProfile());
    rig.camera->handleTileAdded(elsewhere, nullptr, context);
    EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(buried));
    // Handing over the top-level tile that contains the place stands for terrain arriving there,
    // which makes the camera look for the ground again.
    for (const osgEarth::TileKey& key : rig.map->getMap()->getProfile()->getAllKeysAtLOD(0))
        if (key.getExtent().contains(place.x, place.y))
            rig.camera->handleTileAdded(key, nullptr, context);
    EXPECT_GT(clearance(), 29.5) << "at once";
    EXPECT_LT(rig.runFlight().whole, 1.0);
    standsAsAsked("after the tiles came");

    // The end of a flight or a jump finds the ground over the focal point. From there, the pointer meets the
    // ground in front of the camera, not under the far side of the earth.
    osg::Matrixd before;
    double range = 0.0;
    osg::Vec3d pointed;
    // Each check reads the three variables above by reference, so they must be filled in after the
    // camera is placed and before the input runs.
    const std::tuple<const char*, std::function<void()>, std::function<bool()>> gestures[] = {
        {"a drag", [&] { rig.drag(kLeft, kMiddle, kMiddle - osg::Vec2f(10.0f, 0.0f)); },
         [&] { return angleBetween(before, rig.camera->getMatrix()) < osg::DegreesToRadians(0.1); }},
        // A flight takes the heading that it names, which near a pole turns the camera.
        {"a double click",
         [&] {
             rig.doubleClick(kMiddle, kLeft);
             rig.run(1.1);
         },
         [&] {
             // A double click centres on the point under the pointer and keeps 0.4 of the range,
             // so 2000 m become 800 m.
             return (rig.focalPoint() - pointed).length() < 1.0 &&
                    std::abs(rig.camera->getDistance() / range - 0.4) < 1e-3;
         }},
        {"a wheel step", [&] { rig.turnWheel(kMiddle, 1); },
         [&] { return (rig.eye() - pointed).length() < (before.getTrans() - pointed).length(); }},
    };
    for (const double seconds : {0.0, 3.0}) {
        for (const auto& [name, input, movedAsAboveGround] : gestures) {
            // Starting again from high above, looking straight down, keeps the last gesture from
            // influencing the next view.
            reset(0.0, -90.0, 5000.0);
            goTo(ground - 1000.0, seconds);
            const std::string when = std::to_string(seconds) + " s";
            standsAsAsked(when);

            // Each gesture moves the camera as it does from the same view asked for from the ground.
            for (const double altitude : {ground, ground - 1000.0}) {
                // The first pass shows what the gesture does from a view asked for on the ground;
                // the second must pass the same check from a focal point asked for 1000 m below
                // it.
                reset(0.0, -90.0, 5000.0);
                goTo(altitude, seconds);
                before = rig.camera->getMatrix();
                range = rig.camera->getDistance();
                pointed = rig.groundAt(kMiddle);
                input();
                EXPECT_TRUE(movedAsAboveGround()) << name << " after " << when << ", " << altitude;
                EXPECT_GT(clearance(), 29.5) << name;
            }
        }
    }
}

TEST_P(RealTerrain, AViewSetOverTheCoarsestTilesStandsAsAskedOnTheFinerOnes)
{
    // The jump comes before the tiles are loaded, so the camera has to answer it with the coarse
    // ones. The eye stands about 5070 m above the focal point.
    rig.jumpTo(place, 20.0, -25.0, 12000.0);

    rig.viewer->settle();
    // Finer tiles may shift the ground under the focal point; the correction must be gradual,
    // without a sudden turn in any frame.
    EXPECT_LT(rig.runFlight().whole, 1.0);

    EXPECT_NEAR(rig.heading(), 20.0, 1e-6);
    EXPECT_NEAR(rig.pitch(), -25.0, 1e-6);
    EXPECT_NEAR(rig.camera->getDistance(), 12000.0, 1e-6);
    EXPECT_GT(rig.heightAboveGround(rig.focalPoint()), -0.5) << "the ground, or the height asked for";
    EXPECT_NEAR(rig.camera->centerMap().z(), std::max(0.0, -rig.heightAboveGround(rig.worldOf(place))), 0.5);
}

TEST(RealTerrainJump, OverTilesNotYetLoadedEndsAsAskedOnceTheyComeUnlessMovedSince)
{
    // The tiles that stand in for the Andes while finer ones load bury the eyes of these two views. The
    // first puts its focal point under the ground, which lies at 1238 m.
    const Viewpoint inTheHills("", kSantiago.x, kSantiago.y, 700.0, -25.0, -20.0, 3000.0);
    // At 3 degrees down, 1500 m of range lift the eye only 79 m above the focal point, to about
    // 1329 m, some 90 m over the ground.
    const Viewpoint low("", kSantiago.x, kSantiago.y, 1250.0, -25.0, -3.0, 1500.0);
    const std::pair<const char*, std::function<void(CameraRig&)>> moves[] = {
        {"nothing", [](CameraRig&) {}},
        {"the user's drag", [](CameraRig& rig) { rig.drag(kLeft, kMiddle, kAside); }},
        {"the host's placement", [](CameraRig& rig) { rig.camera->setByMatrix(rig.camera->getMatrix()); }},
    };
    for (const Viewpoint& asked : {inTheHills, low}) {
        for (const auto& [name, move] : moves) {
            const std::string what = asked.toString() + " after " + name;
            // A new rig for each case, as tiles loaded by an earlier one would leave nothing to
            // wait for.
            CameraRig rig{loadSampleMap()};
            // The whole earth first, as a view starts, then Beijing, as the user did.
            rig.viewer->settle();
            rig.lookAt(kBeijing, 0.0, -90.0, 700.0);
            rig.camera->setViewpoint(asked, 0.0);
            rig.step();
            // The clock stands still while the tiles come.
            rig.viewer->settle();
            if (&asked == &low) {
                EXPECT_LT(rig.pitch(), -3.1) << what << ": lifted over the tiles that came first";
            }
            // Made after the tiles have come but before the clock moves on, so a pending
            // correction has had no time to run.
            move(rig);
            const osg::Matrixd moved = rig.camera->getMatrix();

            const FrameTurns turns = rig.runFlight();
            rig.run(0.5);

            EXPECT_GT(rig.heightAboveGround(rig.eye()), 29.5) << what;
            // Comparing the pointers is enough, because the name refers to the element of the
            // array itself. After a drag or a placement the camera must stay where that left it,
            // and the checks below do not apply.
            if (name != moves[0].first) {
                EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(moved)) << what;
                continue;
            }
            EXPECT_NEAR(rig.pitch(), asked.pitch()->as(osgEarth::Units::DEGREES), 1e-6) << what;
            EXPECT_NEAR(rig.heading(), -25.0, 1e-6) << what;
            EXPECT_NEAR(rig.camera->getDistance(), asked.range()->as(osgEarth::Units::METERS), 1e-6) << what;
            // The first view asks for 700 m and ends on the ground at 1238.33 m; the second asks
            // for 1250 m, which is above the ground, and keeps it.
            EXPECT_NEAR(rig.camera->centerMap().z(), std::max(asked.focalPoint()->z(), 1238.33), 0.01)
                << what;

            // Where the eye is, as GeographicLib finds it: behind the focal point and above it, as far as the
            // range and the pitch say.
            const double pitch = osg::DegreesToRadians(asked.pitch()->as(osgEarth::Units::DEGREES));
            const double range = asked.range()->as(osgEarth::Units::METERS);
            double latitude = 0.0, longitude = 0.0, height = 0.0, metres = 0.0, azimuth = 0.0, ignored = 0.0;
            GeographicLib::Geocentric::WGS84().Reverse(rig.eye().x(), rig.eye().y(), rig.eye().z(), latitude,
                                                       longitude, height);
            const osgEarth::GeoPoint& focus = rig.camera->centerMap();
            GeographicLib::Geodesic::WGS84().Inverse(latitude, longitude, focus.y(), focus.x(), metres,
                                                     azimuth, ignored);
            // On a sphere, which is close enough to the ellipsoid over a few kilometres.
            constexpr double kEarthRadius = 6371000.0;
            // Legs of a right triangle with its corner at the earth's centre: the hypotenuse is
            // the eye's distance from there, the angle its arc from the focal point. For 3000 m at
            // 20 degrees, ahead is 2819 m, and the curve adds 0.6 m to the height, more than the
            // tolerance of 0.1 m.
            const double ahead = range * std::cos(pitch),
                         above = kEarthRadius + focus.z() + range * std::sin(-pitch);
            EXPECT_NEAR(height, std::hypot(ahead, above) - kEarthRadius, 0.1) << what;
            EXPECT_NEAR(metres, kEarthRadius * std::atan2(ahead, above), 0.1) << what;
            // This azimuth is taken at the eye, the heading at the focal point. Over these few
            // kilometres the two differ by less than 0.01 degrees.
            EXPECT_NEAR(azimuth, -25.0, 0.05) << what;
            // No more, in any frame, than a flight of a second.
            EXPECT_LT(turns.whole, 1.0) << what;
        }
    }
}

TEST_P(RealTerrain, LookingStraightDownTheCameraDoesNotTurn)
{
    rig.lookAt(place, 135.0, -90.0, kRange);
    const osg::Matrixd before = rig.camera->getMatrix();

    // Looking straight down, the view axis has no compass direction, so a heading worked out from
    // it alone would be arbitrary. The three motions push against the terrain limit, sideways, and
    // past the vertical.
    for (int push = 0; push < 20; ++push) {
        rig.camera->zoom(0.0, -0.9);
        rig.turnWheel(kAside, 1);
        rig.camera->rotate(0.0, -0.1);
    }

    EXPECT_LT(angleBetween(before, rig.camera->getMatrix()), osg::DegreesToRadians(0.11));
    // Near a pole a small step sideways changes where north lies, so the heading may change there
    // although the camera has not turned.
    if (std::abs(place.y) < 80.0) {
        EXPECT_NEAR(rig.heading(), 135.0, 0.01);
    }
}

TEST_P(RealTerrain, EveryDefaultBindingMovesTheCameraTheWayItShould)
{
    rig.lookAt(place, 20.0, -50.0, kRange);
    const osg::Vec3d start = rig.focalPoint();
    const auto groundMoved = [&](float x, float y) {
        // The product of two vectors is their dot product, so this measures the shift along one
        // screen direction. A drag from the middle to kAside shifts the ground by (100, -60),
        // which is 100 along (1, 0) and passes the 20 pixels.
        return [=] { return (rig.pixelOf(start) - kMiddle) * osg::Vec2f(x, y) > 20.0f; };
    };
    const auto rangeIs = [&](double low, double high) {
        // Bounds are fractions of the starting range: 0.7 to 0.8 means 1050 to 1200 m.
        return [=] {
            return rig.camera->getDistance() > low * kRange && rig.camera->getDistance() < high * kRange;
        };
    };
    // Each binding starts at a heading of 20 degrees, so this asks for a turn of more than 5 in
    // the positive direction.
    const auto turned = [&] { return rig.heading() > 25.0; };
    const auto oneFinger = [&] {
        rig.sendTouch(Event::TOUCH_BEGAN, {kMiddle});
        rig.sendTouch(Event::TOUCH_MOVED, {kAside});
    };
    const struct
    {
        const char* name;
        std::function<void()> input;
        std::function<bool()> effect;
    } bindings[] = {
        {"space", [&] { rig.holdKey(' ', 0.1); }, rangeIs(1e4, 1e5)},
        {"left drag", [&] { rig.drag(kLeft, kMiddle, kAside); }, groundMoved(1, 0)},
        {"right drag",
         [&] {
             rig.drag(kRight, kMiddle, {200, 10}, 30);
         },
         rangeIs(0.5, 0.9)},
        {"middle drag",
         [&] {
             rig.drag(kMiddleButton, kMiddle, {300, 150});
         },
         turned},
        {"left and right drag",
         [&] {
             rig.drag(kLeft | kRight, kMiddle, {300, 150});
         },
         turned},
        {"wheel up", [&] { rig.turnWheel(kMiddle, 1); }, rangeIs(0.7, 0.8)},
        {"wheel down", [&] { rig.turnWheel(kMiddle, -1); }, rangeIs(1.3, 1.4)},
        {"left", [&] { rig.holdKey(Event::KEY_Left, 0.25); }, groundMoved(1, 0)},
        {"right", [&] { rig.holdKey(Event::KEY_Right, 0.25); }, groundMoved(-1, 0)},
        {"up", [&] { rig.holdKey(Event::KEY_Up, 0.25); }, groundMoved(0, -1)},
        {"down", [&] { rig.holdKey(Event::KEY_Down, 0.25); }, groundMoved(0, 1)},
        {"double click", [&] { rig.doubleClick(kAside, kLeft); }, rangeIs(0.399, 0.401)},
        {"right double click", [&] { rig.doubleClick(kAside, kRight); }, rangeIs(2.499, 2.501)},
        {"ctrl double click", [&] { rig.doubleClick(kAside, kLeft, Event::MODKEY_RIGHT_CTRL); },
         rangeIs(2.499, 2.501)},
        {"one finger", oneFinger, groundMoved(1, 0)},
        {"double tap",
         [&] {
             rig.sendTouch(Event::TOUCH_BEGAN, {kAside});
             rig.sendTouch(Event::TOUCH_ENDED, {kAside}, 2);
         },
         rangeIs(0.399, 0.401)},
        {"pinch",
         [&] {
             twoFingers(rig, {-20, 0}, {20, 0});
         },
         rangeIs(0.79, 0.81)},
        {"twist",
         [&] {
             // The fingers end at (152, 136) and (248, 164), still exactly 100 pixels apart and
             // around the same middle, so this is a pure turn of about 16 degrees with no pinch in
             // it.
             twoFingers(rig, {2, -14}, {-2, 14});
         },
         turned},
        {"two-finger drag",
         [&] {
             twoFingers(rig, {40, 0}, {40, 0});
         },
         turned},
    };

    for (const auto& [name, input, effect] : bindings) {
        reset(20.0, -50.0);
        // Set explicitly so that a binding does not inherit the anchor that the one before it left
        // behind.
        rig.camera->setRotateAnchor(start);
        input();
        // Long enough for the flight that a double click starts to come to its end.
        rig.run(1.1);
        EXPECT_TRUE(effect()) << name;
    }
}

TEST_P(RealTerrain, AFlightEndsExactlyOnItsTarget)
{
    // Above any ground, which would raise it.
    rig.jumpTo(place, -120.0, -35.0, 9000.0, 9000.0);
    EXPECT_NEAR(rig.headingOverGround(), -120.0, 1e-6) << "from north, also beside a pole";
    const osg::Matrixd target = rig.camera->getMatrix();
    const Viewpoint viewpoint = rig.camera->getViewpoint();
    // Moves the camera away, so that the flight has a real distance to cover.
    rig.camera->home(0.0);

    rig.camera->setViewpoint(viewpoint, 1.0);
    while (rig.camera->isSettingViewpoint()) {
        // One second is not a multiple of 0.07, so the last frame falls at 1.05 s, past the end.
        // The flight must still stop on its target and not beyond it.
        rig.now += 0.07;
        rig.viewer->frame();
    }

    EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(target));
}

TEST_P(RealTerrain, ATetheredCameraFollowsItsNodeInEachMode)
{
    const osg::ref_ptr<osg::MatrixTransform> aircraft = new osg::MatrixTransform;
    rig.designRoot->addChild(aircraft);
    const osg::Matrixd level = rig.frameAt(place, 6000.0);
    // Matrices apply from left to right, so each new factor acts in the node's own axes: up 300 m,
    // then a turn about its vertical, then a bank. Each step adds one thing that a tether mode may
    // or may not follow.
    const osg::Matrixd moved = osg::Matrixd::translate(0.0, 0.0, 300.0) * level;
    const osg::Matrixd turned = osg::Matrixd::rotate(0.8, osg::Z_AXIS) * moved;
    const osg::Matrixd banked = osg::Matrixd::rotate(0.5, osg::Y_AXIS) * turned;

    for (const auto& [mode, followed] : {std::pair{TetherMode::Center, moved},
                                         {TetherMode::CenterAndHeading, turned},
                                         {TetherMode::CenterAndRotation, banked}}) {
        rig.camera->getSettings()->setTetherMode(mode);
        aircraft->setMatrix(level);
        reset(10.0, -30.0, 200.0);
        rig.camera->setTetherNode(aircraft, 0.5);
        rig.run(0.6);
        // The camera's pose relative to the node while that is still level; multiplied by a later
        // frame of the node, it gives the pose expected there.
        const osg::Matrixd seat = rig.camera->getMatrix() * osg::Matrixd::inverse(level);
        EXPECT_NEAR(seat.getTrans().length(), 200.0, 1e-3);

        // The node gets the full motion in all three modes, and only the part that belongs to the
        // mode may reach the camera. The uneven scale must not reach it at all.
        aircraft->setMatrix(osg::Matrixd::scale(2.0, 3.0, 4.0) * banked);
        rig.step();
        EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(seat * followed)) << int(mode);
    }
}

TEST_P(RealTerrain, ASecondCameraFollowsTheFirstWithItsOwnHeadingAndPitch)
{
    rig.lookAt(place, 20.0, -50.0, kRange);
    const osg::ref_ptr<Map3DManipulator> follower = new Map3DManipulator(nullptr);
    follower->setNode(rig.map);
    // Set before the observer connects the two cameras. Heading and pitch must survive the
    // updates, while the place and the range of 1e7 m must give way.
    follower->setViewpoint({"", 0.0, 0.0, 0.0, -75.0, -65.0, 1e7});
    IManipulatorObserver observer;
    rig.camera->addObserver(&observer);
    observer.addSubject(follower);

    rig.drag(kLeft, kMiddle, kAside);
    rig.turnWheel(kAside, 1);

    const double range = rig.camera->getDistance();
    // In the follower's eye space, a point straight ahead lies on the negative z axis. This shows
    // at once that it looks at the first camera's focal point and from the same range.
    EXPECT_THAT(rig.focalPoint() * follower->getInverseMatrix(), IsNear(osg::Vec3d(0.0, 0.0, -range), 0.01));
    EXPECT_NEAR(follower->getViewpoint().heading()->as(osgEarth::Units::DEGREES), -75.0, 1e-6);
    EXPECT_NEAR(follower->getViewpoint().pitch()->as(osgEarth::Units::DEGREES), -65.0, 1e-6);
}

TEST_P(RealTerrain, EveryWayOfPlacingTheCameraLeavesNoEyeUnderTheGround)
{
    rig.lookAt(place, 20.0, -20.0, 2000.0);
    const osg::Matrixd above = rig.camera->getMatrix();
    const osg::Vec3d up = rig.frameAt(place).getRotate() * osg::Vec3d(0.0, 0.0, 1.0);
    // Straight down by the present clearance and 240 m more, which puts the eye 240 m under the
    // terrain.
    const osg::Vec3d eye = rig.eye() - up * (clearance() + 240.0);
    const osg::Vec3d look = osg::Matrixd::transform3x3(osg::Vec3d(0.0, 0.0, -2000.0), above);
    const osg::Vec3d top = osg::Matrixd::transform3x3(osg::Vec3d(0.0, 1.0, 0.0), above);
    // A look-at gives a view matrix, so the camera matrix is its inverse. All the ways below thus
    // ask for the same buried pose.
    const osg::Matrixd buried = osg::Matrixd::lookAt(eye, eye + look, top);

    const std::pair<const char*, std::function<void()>> ways[] = {
        {"a matrix", [&] { rig.camera->setByMatrix(osg::Matrixd::inverse(buried)); }},
        {"a view matrix", [&] { rig.camera->setByInverseMatrix(buried); }},
        {"a look-at", [&] { rig.camera->setByLookAt(eye, eye + look, top); }},
        {"a raw look-at", [&] { rig.camera->setByLookAtRaw(eye, eye + look, top); }},
        {"another camera",
         [&] {
             RecalculateCameraMatrixNotify notification;
             notification.setLookAt(eye, eye + look, top);
             notification.setSRS(rig.map->getMapSRS());
             rig.camera->handleFromObserver(&notification);
         }},
    };
    for (const auto& [name, placeIt] : ways) {
        // Each way starts from a clear view high above the place, so nothing is left over from the
        // one before.
        reset(0.0, -90.0, 5000.0);
        placeIt();
        EXPECT_GT(clearance(), 29.5) << name;
        // Looked for from under the ground, the focal point would lie on the far side of the earth.
        EXPECT_LT((rig.focalPoint() - rig.eye()).length(), 3000.0) << name;
        const osg::Vec3d before = rig.eye();
        // A drag of ten pixels shows whether the pointer meets nearby ground: the eye may then
        // move less than 100 m.
        rig.drag(kLeft, kMiddle, kMiddle - osg::Vec2f(10.0f, 0.0f));
        EXPECT_LT((rig.eye() - before).length(), 100.0) << name;
    }

    // Without terrain avoidance the eye may stay under the ground, where it sees the skirts of nearby tiles;
    // but nothing through the earth, which the pointer would drag about by thousands of kilometres.
    rig.camera->getSettings()->setTerrainAvoidanceEnabled(false);
    // The lambdas hold the rig by reference, so the same five ways now run with the changed
    // setting. The bounds are wider, 50 km, because the eye is no longer lifted out of the ground.
    for (const auto& [name, placeIt] : ways) {
        reset(0.0, -90.0, 5000.0);
        placeIt();
        EXPECT_LT((rig.focalPoint() - rig.eye()).length(), 5e4) << name;
        const osg::Vec3d before = rig.eye();
        rig.drag(kLeft, kMiddle, kMiddle - osg::Vec2f(10.0f, 0.0f));
        EXPECT_LT((rig.eye() - before).length(), 5e4) << name;
    }
}
