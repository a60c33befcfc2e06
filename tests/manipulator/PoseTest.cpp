#include "manipulator/CameraRig.h"

#include <GeographicLib/Geodesic.hpp>

using namespace camera_test;

namespace {

Place placeOf(const Viewpoint& viewpoint)
{
    return {viewpoint.focalPoint()->x(), viewpoint.focalPoint()->y()};
}

double headingOf(const Viewpoint& viewpoint)
{
    return viewpoint.heading()->as(osgEarth::Units::DEGREES);
}

/// Degrees: how far a camera must turn about the vertical to fly from one viewpoint to the other. It is
/// measured against the course over the ground, which does not turn about the vertical as the camera goes;
/// where the camera stays, against the way to another place.
double turnBetween(const Viewpoint& from, const Viewpoint& to)
{
    const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
    const Place a = placeOf(from), b = placeOf(to);
    double metres = 0.0, courseFrom = 0.0, courseTo = 0.0;
    earth.Inverse(a.y, a.x, b.y, b.x, metres, courseFrom, courseTo);
    if (metres < 1e-3) {
        const Place elsewhere{0.0, 0.0};
        double ignored = 0.0;
        earth.Inverse(a.y, a.x, elsewhere.y, elsewhere.x, courseFrom, ignored);
        earth.Inverse(b.y, b.x, elsewhere.y, elsewhere.x, courseTo, ignored);
    }
    return std::remainder((headingOf(to) - courseTo) - (headingOf(from) - courseFrom), 360.0);
}

} // namespace

TEST(CameraPose, PutsTheEyeWhereHeadingPitchRangeAndOffsetSay)
{
    CameraRig rig;
    Viewpoint viewpoint("", kSantiago.x, kSantiago.y, 500.0, 90.0, -30.0, 1000.0);
    viewpoint.positionOffset() = osg::Vec3d(0.0, 20.0, 5.0);

    rig.camera->setViewpoint(viewpoint);

    const osg::Vec3d westAndAbove(-1000.0 * std::sqrt(0.75), 20.0, 505.0);
    EXPECT_THAT(rig.eye(), IsNear(westAndAbove * rig.frameAt(kSantiago, 500.0), 1e-3));
    EXPECT_THAT(rig.camera->getMatrix() * rig.camera->getInverseMatrix(), IsSameCamera(osg::Matrixd()));
}

TEST(CameraPose, ReadsBackHeadingAndPitchAtAnySteepness)
{
    for (const double pitch : {-osg::PI_2, -1.2, -0.5, 0.0, 1.2}) {
        for (const double azimuth : {-3.0, 0.0, 0.7, 3.0}) {
            double readAzimuth = 0.0, readPitch = 0.0;
            Map3DManipulator::getEulerAngles(Map3DManipulator::getQuaternion(azimuth, pitch), &readAzimuth,
                                             &readPitch);
            EXPECT_NEAR(readAzimuth, azimuth, 1e-9);
            EXPECT_NEAR(readPitch, pitch, 1e-7);
        }
    }
}

TEST(CameraPose, TakesOnAMatrixOrALookAtAndFocusesOnTheTerrainAhead)
{
    CameraRig rig;
    rig.lookAt(kSantiago, 40.0, -35.0, 3000.0);
    const osg::Matrixd saved = rig.camera->getMatrix();
    const osg::Vec3d ground = rig.focalPoint(), eye = rig.eye();
    const osg::Vec3d up = osg::Matrixd::transform3x3(osg::Vec3d(0.0, 1.0, 0.0), saved);
    Viewpoint elsewhere("", kBeijing.x, kBeijing.y, 0.0, 0.0, -80.0, 1e6);
    elsewhere.positionOffset() = osg::Vec3d(100.0, 0.0, 0.0);

    const std::function<void()> ways[] = {
        [&] { rig.camera->setByMatrix(saved); },
        [&] { rig.camera->setByInverseMatrix(osg::Matrixd::inverse(saved)); },
        [&] { rig.camera->setByLookAt(eye, eye + (ground - eye) * 0.1, up); },
        [&] { rig.camera->setByLookAt(eye, eye + (ground - eye) * 3.0, up); }};
    for (const auto& restore : ways) {
        rig.camera->setViewpoint(elsewhere);
        restore();
        EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(saved));
        EXPECT_THAT(rig.focalPoint(), IsNear(ground, 0.01));
    }
}

TEST(CameraPose, LooksStraightDownWhenAMatrixLooksAtTheSky)
{
    CameraRig rig;
    rig.lookAt(kBeijing, 0.0, -90.0, 3000.0);

    rig.camera->setByMatrix(osg::Matrixd::rotate(2.0, osg::X_AXIS) * rig.frameAt(kBeijing, 2000.0));

    EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(rig.frameAt(kBeijing, 2000.0)));
    EXPECT_THAT(rig.focalPoint(), IsNear(rig.worldOf(kBeijing), 0.1));
}

TEST(CameraPose, KeepsItsHeadingWhenALookAtLeavesItOpen)
{
    CameraRig rig;
    const osg::Vec3d eye = rig.worldOf(kBeijing, 5000.0), ground = rig.worldOf(kBeijing);
    const std::pair<osg::Vec3d, osg::Vec3d> centersAndUps[] = {
        {ground, eye - ground}, {ground, osg::Vec3d()}, {eye, osg::Vec3d(0.0, 0.0, 1.0)}};

    for (const auto& [center, up] : centersAndUps) {
        rig.jumpTo(kBeijing, 70.0, -60.0, 5000.0);
        rig.camera->setByLookAtRaw(eye, center, up);
        EXPECT_NEAR(rig.heading(), 70.0, 1e-6);
        EXPECT_THAT(rig.eye(), IsNear(eye, 1.001));
    }
}

TEST(CameraPose, RecentresVerticallyFromAboveAndFromBelow)
{
    CameraRig rig(createProjectedMap([](double, double) { return 200.0f; }));
    for (const double altitude : {0.0, 700.0}) {
        rig.jumpTo(kSite, 0.0, -45.0, 2000.0, altitude);
        rig.camera->recalculateCenter();
        EXPECT_THAT(rig.focalPoint(), IsNear(rig.worldOf(kSite, 200.0), 1e-3));
    }
}

TEST(CameraPose, FindsARotationBetweenAnyTwoDirections)
{
    const osg::Vec3d from(0.0, 0.6, 0.8);
    for (const osg::Vec3d& to : {osg::Vec3d(1.0, 0.0, 0.0), from, -from})
        EXPECT_THAT(Map3DManipulator::GetRotation(from * 5.0, to * 3.0) * from, IsNear(to, 1e-9));
    EXPECT_TRUE(Map3DManipulator::GetRotation(from, {}).zeroRotation());
}

TEST(CameraPose, MeasuresHeadingsFromNorthRightUpToThePoles)
{
    CameraRig rig;
    // Degrees clockwise from the north of the meridian, over the ground at that place, of the view axis.
    const auto headingOver = [&](const Place& place) {
        const osg::Matrixd eastNorthUp = rig.frameAt(place);
        const osg::Vec3d look =
            osg::Matrixd::transform3x3(osg::Vec3d(0.0, 0.0, -1.0), rig.camera->getMatrix());
        const osg::Vec3d east = osg::Matrixd::transform3x3(osg::Vec3d(1.0, 0.0, 0.0), eastNorthUp);
        const osg::Vec3d north = osg::Matrixd::transform3x3(osg::Vec3d(0.0, 1.0, 0.0), eastNorthUp);
        return osg::RadiansToDegrees(std::atan2(look * east, look * north));
    };
    // At a pole itself, the meridian is the one that the place names.
    for (const Place place : {Place{30.0, 90.0}, Place{-120.0, -90.0}, Place{30.0, 89.99999},
                              Place{-120.0, -89.95}, Place{30.0, 89.9}, kSantiago}) {
        for (const double heading : {0.0, 75.0, -150.0}) {
            rig.jumpTo(place, heading, -45.0, 1000.0);
            EXPECT_NEAR(headingOver(place), heading, 1e-6) << place.y;
            EXPECT_NEAR(rig.heading(), heading, 1e-6) << place.y;
            EXPECT_NEAR(rig.camera->getViewpoint().focalPoint()->x(), place.x, 1e-9) << place.y;
            EXPECT_THAT(rig.focalPoint(), IsNear(rig.worldOf(place), 1e-6)) << place.y;
        }
    }

    // Northwards along a meridian, into the pole.
    for (const double pole : {89.99, 90.0}) {
        rig.jumpTo({30.0, 89.5}, 0.0, -45.0, 1000.0);
        rig.camera->setViewpoint({"", 30.0, pole, 0.0, 0.0, -45.0, 1000.0}, 2.0);
        while (rig.camera->isSettingViewpoint()) {
            rig.step();
            ASSERT_NEAR(headingOver({30.0, rig.camera->centerMap().y()}), 0.0, 1e-6)
                << rig.camera->centerMap().y();
        }
        EXPECT_NEAR(rig.camera->centerMap().y(), pole, 1e-9);
        EXPECT_NEAR(rig.camera->centerMap().x(), 30.0, 1e-9);
    }

    // Into and out of a pole along other meridians, and over one. A flight turns the camera about the
    // vertical only as far as its headings ask, measured against its course, and spreads that turn over its
    // time as it spreads its travel: at most one and a half times the mean pace in any frame. The course,
    // which lies in a plane through the earth's centre, strays a little from the geodesic that sets the pace.
    constexpr double kOffGeodesic = 0.01;
    const auto over = [](double x, double y, double heading = 0.0) {
        return Viewpoint("", x, y, 0.0, heading, -45.0, 1000.0);
    };
    const Viewpoint overview("", -90.0, 0.0, 0.0, 0.0, -89.0, 3.0 * osg::WGS_84_RADIUS_EQUATOR);
    const std::tuple<Viewpoint, Viewpoint, double> flights[] = {
        {over(30.0, 80.0), over(100.0, 90.0), 2.0},
        {over(100.0, 80.0, -70.0), over(30.0, 90.0), 2.0},
        {over(-60.0, -80.0), over(-120.0, -90.0), 2.0},
        {over(30.0, 90.0), over(100.0, 80.0), 2.0},
        {overview, over(30.0, 90.0), 1.0},
        {over(30.0, 89.5), over(30.0, 90.0), 2.0},
        {over(30.0, 85.0), over(-150.0, 85.0, 180.0), 2.0},
        {over(30.0, 85.0), over(-140.0, 85.0, 180.0), 2.0},
        {over(-60.0, -85.0, 30.0), over(120.0, -85.0, -120.0), 2.0},
        {over(30.0, 90.0, 10.0), over(100.0, 90.0, -20.0), 2.0},
        {over(kBeijing.x, kBeijing.y, 170.0), over(30.0, 50.0, -170.0), 3.0}};
    for (const auto& [from, to, seconds] : flights) {
        rig.camera->setViewpoint(from);
        rig.step();
        rig.camera->setViewpoint(to, seconds);
        const FrameTurns turns = rig.runFlight();

        const double pace = 1.5 * std::abs(turnBetween(from, to)) * CameraRig::kFrameSeconds / seconds;
        const std::string flight = from.toString() + " to " + to.toString();
        EXPECT_LE(turns.aboutVertical, pace + kOffGeodesic) << flight;
        EXPECT_NEAR(std::remainder(headingOver(placeOf(to)) - headingOf(to), 360.0), 0.0, 1e-6) << flight;
        EXPECT_THAT(rig.focalPoint(), IsNear(rig.worldOf(placeOf(to)), 1e-6)) << flight;
    }
}
