/*
 * Checks the camera while it is tethered to a moving node, as it flies to the node, and as the
 * tether ends. The fixture hangs an aircraft 3000 m above a place, aims the camera at the ground
 * nearby and records each node that the tether callback reports. Tests set the tether mode, tether
 * the camera, step frames so that it takes up the node's position, and compare camera matrices
 * before and after an event. Flights are also checked frame by frame, so that a sudden turn shows
 * even when the end position is right.
 */
#include "manipulator/CameraRig.h"

using namespace camera_test;
using osgEarth::Util::TetherMode;
using testing::ElementsAre;

namespace {

// Keeps plain pointers that own nothing, so an entry may outlast its node and serves for comparing
// addresses only.
struct RecordsTethers : Map3DManipulator::TetherCallback
{
    void operator()(osg::Node* node) override { nodes.push_back(node); }
    std::vector<osg::Node*> nodes;
};

/// Of a node: rolled 30 degrees, pitched 10 and turned a radian.
osg::Matrixd rolledAndPitched()
{
    // OSG matrices act on row vectors, so the leftmost rotation comes first: roll about Y, then
    // pitch about X, then the turn about the vertical. Another order would give another attitude.
    return osg::Matrixd::rotate(osg::DegreesToRadians(30.0), osg::Y_AXIS) *
           osg::Matrixd::rotate(osg::DegreesToRadians(10.0), osg::X_AXIS) *
           osg::Matrixd::rotate(1.0, osg::Z_AXIS);
}

/// Degrees for each frame: what the short flights of these tests add to a turn of the camera as they carry it
/// a kilometre or so over the curved earth.
constexpr double kTravel = 0.1;

class Tether : public testing::Test
{
protected:
    Tether()
    {
        aircraft->setMatrix(rig.frameAt(kBeijing, 3000.0));
        rig.designRoot->addChild(aircraft);
        rig.jumpTo({116.1, 40.0}, 0.0, -30.0, 500.0);
        // Set last, so that the record holds only what a test does and nothing of the jump above.
        rig.camera->setTetherCallback(told);
    }

    CameraRig rig;
    osg::ref_ptr<osg::MatrixTransform> aircraft = new osg::MatrixTransform;
    osg::ref_ptr<RecordsTethers> told = new RecordsTethers;
};

} // namespace

TEST_F(Tether, TheCallbackHearsEachChangeOfNode)
{
    const osg::ref_ptr<osg::Node> pilot = new osg::Node;
    aircraft->addChild(pilot);

    rig.camera->setTetherNode(aircraft, 1.0);
    // An empty viewpoint adds no entry to the record, which goes from the aircraft straight to the
    // pilot.
    rig.camera->setViewpoint(Viewpoint());
    rig.camera->setTetherNode(pilot);
    EXPECT_EQ(rig.camera->getTetherNodeViewpoint().getNode(), pilot);
    // Jumping to a place gives up the node, which the callback hears as null.
    rig.jumpTo(kSantiago, 0.0, -45.0, 1e5);
    EXPECT_EQ(rig.camera->getTetherNode(), nullptr);
    rig.camera->setTetherNode(aircraft);
    rig.camera->setTetherNode(nullptr);

    EXPECT_THAT(told->nodes, ElementsAre(aircraft.get(), pilot.get(), nullptr, aircraft.get(), nullptr));
}

TEST_F(Tether, InputCirclesAndApproachesTheNodeUnlessItBreaksTheTether)
{
    rig.camera->getSettings()->setMaxOffset(40.0, 10.0);
    rig.camera->setTetherNode(aircraft);

    rig.drag(Event::MIDDLE_MOUSE_BUTTON, {200, 150}, {300, 150});
    // Dragging 100 pixels to the right turns the camera by 0.5 radians, about 28.6 degrees, around
    // the node at an unchanged distance.
    EXPECT_NEAR(rig.heading(), osg::RadiansToDegrees(0.5), 1e-3);
    EXPECT_EQ(rig.camera->getDistance(), 500.0);
    rig.turnWheel({100, 100}, 1);
    EXPECT_NEAR(rig.camera->getDistance(), 370.0, 5.0);

    rig.camera->pan(0.05, -0.5);
    const double distance = rig.camera->getDistance();
    // In the camera's frame x points right, y up and -z ahead. With a distance of about 370, the
    // shift of 0.05 gives some 18.5 m, within the limit of 40, while -0.5 would give -185 m and is
    // cut to -10.
    EXPECT_THAT(rig.worldOf(kBeijing, 3000.0) * rig.camera->getInverseMatrix(),
                IsNear(osg::Vec3d(0.05 * distance, -10.0, -distance), 1e-3));

    rig.camera->getSettings()->setBreakTetherActions({ActionType::Pan, ActionType::ZoomOut});
    // Zooming in is not among the breaking actions and keeps the tether; the opposite turn of the
    // wheel zooms out and breaks it.
    rig.turnWheel({100, 100}, 1);
    EXPECT_TRUE(rig.camera->isTethering());
    rig.turnWheel({100, 100}, -1);
    EXPECT_FALSE(rig.camera->isTethering());
}

TEST_F(Tether, LeavingTheFullRotationModeKeepsOnlyTheHeading)
{
    const osg::Matrixd turned = osg::Matrixd::rotate(1.0, osg::Z_AXIS) * aircraft->getMatrix();
    // The roll of 0.4 stands leftmost and so acts in the node's own frame, before its turn and its
    // placing on the earth.
    aircraft->setMatrix(osg::Matrixd::rotate(0.4, osg::Y_AXIS) * turned);
    rig.camera->getSettings()->setTetherMode(TetherMode::CenterAndRotation);
    rig.camera->setTetherNode(aircraft);
    rig.step();

    rig.camera->getSettings()->setTetherMode(TetherMode::Center);
    rig.step(2);

    double azimuth = 0.0, pitch = 0.0;
    rig.camera->getCompositeEulerAngles(&azimuth, &pitch);
    // A positive rotation about Z runs counterclockwise while azimuth grows clockwise, so the
    // node's turn of 1 radian appears as -1. The pitch is back at the camera's own -30 degrees,
    // and nothing of the roll remains.
    EXPECT_NEAR(azimuth, -1.0, 1e-9);
    EXPECT_NEAR(pitch, osg::DegreesToRadians(-30.0), 1e-9);
}

TEST_F(Tether, TheCameraStaysPutWhenItsNodeCollapsesOrVanishes)
{
    rig.camera->getSettings()->setTetherMode(TetherMode::CenterAndHeading);
    aircraft->preMult(osg::Matrixd::rotate(1.0, osg::Z_AXIS));
    rig.camera->setTetherNode(aircraft);
    rig.step();
    const osg::Matrixd following = rig.camera->getMatrix();

    // The mishaps build on one another: a matrix without any extent, then one with NAN, then a
    // node outside the scene whose identity matrix puts it at the origin. Because the scene has
    // let go of the node by then, the last one can drop it altogether.
    const std::function<void()> mishaps[] = {
        [&] { aircraft->preMult(osg::Matrixd::scale(0.0, 0.0, 0.0)); },
        [&] { aircraft->setMatrix(osg::Matrixd::translate(NAN, 0.0, 0.0)); },
        [&] {
            rig.designRoot->removeChild(aircraft);
            aircraft->setMatrix(osg::Matrixd());
        },
        [&] { aircraft = nullptr; }};
    for (const auto& mishap : mishaps) {
        mishap();
        rig.step();
        EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(following));
    }
    // The aircraft pointer is null by now, so the first entry can only be matched as not null.
    // Four mishaps lead to a single report that the node is gone.
    EXPECT_THAT(told->nodes, ElementsAre(testing::NotNull(), nullptr));
}

TEST_F(Tether, AFlightThatIsRedirectedOnItsWayToANodeGoesOnFromWhereItIs)
{
    rig.camera->setTetherNode(aircraft, 2.0);
    rig.run(0.5);
    const osg::Vec3d onTheWay = rig.focalPoint();

    rig.camera->setViewpoint({"", 116.2, 40.0, 0.0, 0.0, -30.0, 500.0}, 2.0);
    rig.step(2);

    // Only two frames have passed, so a new flight that set off from anywhere but the camera's
    // present position would miss these 10 m.
    EXPECT_THAT(rig.focalPoint(), IsNear(onTheWay, 10.0));
}

TEST_F(Tether, AFlightToTheNodeTakesOnItsTurnAsItGoes)
{
    aircraft->setMatrix(rolledAndPitched() * aircraft->getMatrix());
    for (const TetherMode mode : {TetherMode::CenterAndHeading, TetherMode::CenterAndRotation}) {
        // Also ends the tether of the previous round, so that both modes start from the same view.
        rig.jumpTo({116.1, 40.0}, 0.0, -30.0, 500.0);
        rig.camera->getSettings()->setTetherMode(mode);
        const osg::Matrixd start = rig.camera->getMatrix();
        constexpr double kSeconds = 2.0;
        rig.camera->setTetherNode(aircraft, kSeconds);
        const FrameTurns turns = rig.runFlight();

        const double turn = osg::RadiansToDegrees(angleBetween(start, rig.camera->getMatrix()));
        // The turn must be spread over the flight. If it comes to 60 degrees in 2 seconds, the
        // average is 30 degrees a second, and no frame may exceed the pace of 45, apart from
        // kTravel. A turn made up in one frame at the end would fail.
        EXPECT_LE(turns.whole, 1.5 * turn * CameraRig::kFrameSeconds / kSeconds + kTravel) << int(mode);
    }
}

TEST_F(Tether, EndingItLeavesTheCameraWhereItIs)
{
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"clearViewpoint", [&] { rig.camera->clearViewpoint(); }},
        {"breakTether", [&] { rig.camera->breakTether(); }},
        {"cancelViewpointTransition", [&] { rig.camera->cancelViewpointTransition(); }},
        {"no node", [&] { rig.camera->setTetherNode(nullptr); }},
        {"a breaking action", [&] { rig.send(Event::DRAG, CameraRig::kMiddle, Event::LEFT_MOUSE_BUTTON); }}};
    // Turned about the vertical, or rolled and pitched as well. The camera looks 30 degrees down along the
    // node, and so at most 20 degrees down over the ground: a flatter view than 10 degrees down would be
    // pitched down as the tether ends, which a camera left flat over the ground is.
    const std::pair<const char*, osg::Matrixd> attitudes[] = {
        {"turned", osg::Matrixd::rotate(1.0, osg::Z_AXIS)}, {"rolled and pitched", rolledAndPitched()}};
    // The flights that may follow, each with the heading and pitch that it flies to and its seconds.
    struct Flight
    {
        const char* name;
        std::function<std::tuple<double, double, double>(const Place&)> start;
    };
    const Flight flights[] = {
        {"a right double click",
         [&](const Place&) {
             rig.sendDoubleClick(CameraRig::kMiddle, Event::RIGHT_MOUSE_BUTTON);
             // This flight keeps heading and pitch, so its allowance for turning comes from the
             // roll alone.
             return std::tuple(rig.heading(), rig.pitch(), 1.0);
         }},
        {"the home key",
         [&](const Place& place) {
             rig.camera->setHomeViewpoint({"", place.x + 0.2, place.y, 0.0, 60.0, -50.0, 2000.0}, 2.0);
             rig.sendKey(Event::KEYDOWN, Event::KEY_Space);
             rig.sendKey(Event::KEYUP, Event::KEY_Space);
             return std::tuple(60.0, -50.0, 2.0);
         }},
        {"a host's viewpoint", [&](const Place& place) {
             rig.camera->setViewpoint({"", place.x, place.y + 0.1, 0.0, -40.0, -35.0, 800.0}, 2.0);
             return std::tuple(-40.0, -35.0, 2.0);
         }}};
    rig.camera->getSettings()->setBreakTetherActions({ActionType::Pan});
    rig.camera->getSettings()->setMaxOffset(40.0, 10.0);
    // Runs on through all 60 cases instead of restarting with the endings. As 5 endings and 3
    // flights share no factor, each ending meets each flight, four times over.
    int next = 0;
    // The last place lies on the date line: the camera starts at 179.9 degrees, and the home
    // viewpoint at 180.2 lies across it.
    for (const Place place : {kBeijing, kSantiago, Place{180.0, 20.0}}) {
        for (const auto& [attitude, rotation] : attitudes) {
            for (const TetherMode mode : {TetherMode::CenterAndHeading, TetherMode::CenterAndRotation}) {
                for (const auto& [name, ending] : endings) {
                    aircraft->setMatrix(rotation * rig.frameAt(place, 3000.0));
                    rig.jumpTo({place.x - 0.1, place.y}, 0.0, -30.0, 500.0);
                    rig.camera->getSettings()->setTetherMode(mode);
                    rig.camera->setTetherNode(aircraft);
                    rig.step();
                    // At a distance of 500 this asks for 25 m sideways, within the limit of 40,
                    // and 250 m vertically, which is cut to 10.
                    rig.camera->pan(0.05, -0.5); // which shifts the eye aside
                    rig.step();
                    const osg::Matrixd following = rig.camera->getMatrix();

                    ending();
                    // The frame after the ending is the one in which a camera rebuilt without the
                    // node's rotation or the shift would jump.
                    rig.step();
                    const std::string tether = std::string(name) + ", mode " + std::to_string(int(mode)) +
                                               ", " + attitude + ", at " + std::to_string(place.x);
                    EXPECT_FALSE(rig.camera->isTethering()) << tether;
                    // The whole matrix is compared, so a roll taken over from the node has to
                    // survive the end of the tether.
                    EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(following)) << tether;

                    // The flight that follows takes away the roll that the node left as it goes, at no
                    // greater pace than its turns of heading and pitch, and ends with a level horizon.
                    const Flight& flight = flights[next++ % std::size(flights)];
                    // Roll, heading and pitch have to be read before the flight starts, since they
                    // are the state that its turn is measured from.
                    const double roll = rollOf(rig.camera->getMatrix(), rig.camera->getDistance());
                    const double heading = rig.heading(), pitch = rig.pitch();
                    const auto [toHeading, toPitch, seconds] = flight.start(place);
                    const FrameTurns turns = rig.runFlight();
                    // The remainder takes the short way round: from heading 170 to -40 the
                    // difference of -210 counts as 150. A roll of 30 with 60 of heading and 20 of
                    // pitch makes 110 degrees, which over 2 seconds allows a pace of 82.5 degrees
                    // a second.
                    const double turn = std::abs(roll) +
                                        std::abs(std::remainder(toHeading - heading, 360.0)) +
                                        std::abs(toPitch - pitch);
                    EXPECT_LE(turns.ofTop, 1.5 * turn * CameraRig::kFrameSeconds / seconds + kTravel)
                        << flight.name << " after " << tether;
                    EXPECT_NEAR(rollOf(rig.camera->getMatrix(), rig.camera->getDistance()), 0.0, 1e-6)
                        << flight.name << " after " << tether;
                }
            }
        }
    }
}

TEST_F(Tether, AViewpointToAPlaceKeepsNothingOfTheShiftOfATetheredPan)
{
    rig.camera->getSettings()->setMaxOffset(40.0, 10.0);
    // Where the node is, a little farther off.
    const Viewpoint nearby("", kBeijing.x, kBeijing.y, 3000.0, 20.0, -45.0, 800.0);
    rig.camera->setViewpoint(nearby);
    // The reference is reached without a tether and thus holds no shift; both the jump and the
    // flight below must end exactly there.
    const osg::Matrixd there = rig.camera->getMatrix();

    for (const double duration : {0.0, 2.0}) {
        rig.jumpTo({116.1, 40.0}, 0.0, -30.0, 500.0);
        rig.camera->setTetherNode(aircraft);
        rig.step();
        rig.camera->pan(0.05, -0.5); // which shifts the eye aside
        rig.step();

        osg::Matrixd before = rig.camera->getMatrix();
        rig.camera->setViewpoint(nearby, duration);
        // The sideways shift alone is 25 m, so dropping it at once would move the eye far more
        // than the metre allowed for a frame. The jump with duration 0 skips this check.
        for (int frame = 0; duration > 0.0 && frame < 3; ++frame) {
            rig.step();
            EXPECT_LT((rig.eye() - before.getTrans()).length(), 1.0) << "the flight sets off smoothly";
            before = rig.camera->getMatrix();
        }
        // Comes on top of the three frames already flown, so the flight is over before the
        // comparison.
        rig.run(duration);
        EXPECT_THAT(rig.camera->getMatrix(), IsSameCamera(there)) << duration;
        EXPECT_THAT(rig.focalPoint(), IsNear(rig.worldOf(kBeijing, 3000.0), 1e-3)) << duration;
    }
}
