/*
 * Feeds mouse, wheel, key and touch events to a manipulator and checks what becomes of them.
 * RecordsMotions stands in for the real camera and notes the pan, rotate and zoom deltas instead
 * of applying them, so that the tests can compare numbers. Flights still move this camera, which
 * is how clicks and double clicks are recognised. A drag counts in halves of the view: 200 pixels
 * across or 150 up make a delta of 1.
 */
#include "manipulator/CameraRig.h"

#include <numeric>

using namespace camera_test;
using Option = Map3DManipulator::ActionOption;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// Notes the deltas that reach the three motions, in place of moving.
struct RecordsMotions : Map3DManipulator
{
    using Map3DManipulator::Map3DManipulator;
    void pan(double dx, double dy) override { pans.emplace_back(dx, dy); }
    void rotate(double dx, double dy) override { rotations.emplace_back(dx, dy); }
    void zoom(double dx, double dy) override { zooms.emplace_back(dx, dy); }

    std::vector<osg::Vec2d> pans, rotations, zooms;
};

/// The sum of the deltas, which are forgotten.
osg::Vec2d takeTotal(std::vector<osg::Vec2d>& deltas)
{
    // The exchange leaves the list empty, so the next total starts from nothing.
    const std::vector<osg::Vec2d> taken = std::exchange(deltas, {});
    return std::accumulate(taken.begin(), taken.end(), osg::Vec2d());
}

auto IsDelta(double dx, double dy)
{
    return IsNear(osg::Vec2d(dx, dy), 1e-6);
}

class Input : public testing::Test
{
protected:
    // The members are initialised in this order, and both references below reach into the rig, so
    // it has to come first. The cast holds because this factory makes the camera.
    CameraRig rig{createGlobe(), [](osgViewer::Viewer* viewer) { return new RecordsMotions(viewer); }};
    RecordsMotions& seen = static_cast<RecordsMotions&>(*rig.camera);
    Map3DManipulator::Settings& settings = *rig.camera->getSettings();
};

} // namespace

TEST_F(Input, OnlyWhatTheCameraCouldUseIsConsumed)
{
    const auto consumes = [&](Event::EventType type, int key = 0, bool handled = false) {
        const osg::ref_ptr<Event> event = new Event;
        event->setEventType(type);
        event->setKey(key);
        event->setHandled(handled);
        // This goes straight to the manipulator, past the event queue, to get at the return value.
        return rig.camera->handle(*event, *rig.viewer);
    };

    // This has to come before the loop, whose PUSH would give the double click a press to belong
    // to.
    EXPECT_FALSE(consumes(Event::DOUBLECLICK)) << "before any press";
    for (const auto type : {Event::PUSH, Event::DRAG, Event::RELEASE, Event::DOUBLECLICK, Event::SCROLL,
                            Event::KEYDOWN, Event::KEYUP})
        EXPECT_TRUE(consumes(type, 'q')) << type;
    for (const auto type : {Event::FRAME, Event::MOVE, Event::RESIZE})
        EXPECT_FALSE(consumes(type)) << type;
    EXPECT_FALSE(consumes(Event::KEYDOWN, Event::KEY_Shift_L));
    EXPECT_FALSE(consumes(Event::PUSH, 0, true));
}

TEST_F(Input, KeysRunUntilReleasedAndAWheelStepForAFifthOfASecond)
{
    settings.setKeyboardSensitivity(2.0);
    rig.holdKey(Event::KEY_Left, 0.5);
    rig.run(1.0);
    // A sensitivity of 2 over 0.5 s gives 1.0. The further second after the release must add
    // nothing.
    EXPECT_THAT(takeTotal(seen.pans), IsDelta(1.0, 0.0));

    rig.turnWheel(CameraRig::kMiddle, 1);
    // A fifth of a second is 12.8 frames, so the thirteenth is only partly used. Thirteen full
    // shares would add up to about -0.305 instead of -0.3.
    EXPECT_EQ(seen.zooms.size(), 13u);
    rig.run(1.0);
    EXPECT_THAT(takeTotal(seen.zooms), IsDelta(0.0, -0.3));
}

TEST_F(Input, ADragThatIsReleasedInMotionIsThrownAndDiesAway)
{
    const auto flick = [&](double pause) {
        rig.dragAndHold(Event::MIDDLE_MOUSE_BUTTON, {100, 100}, {104, 101}, 1);
        // Moving the clock without a frame puts the pause between the last movement and the
        // release.
        rig.now += pause;
        // Forgets the drag's own delta, so that only the throw is returned.
        seen.rotations.clear();
        rig.send(Event::RELEASE, {104, 101});
        rig.run(2.0);
        return seen.rotations;
    };

    const std::vector<osg::Vec2d> thrown = flick(0.02);
    ASSERT_EQ(thrown.size(), 44u) << "0.9 to the 44th is the first power below 1 %";
    // Four pixels are 4 / 200 = 0.02, and the throw begins at 0.9 of that. The one pixel upwards
    // is not carried into the throw.
    EXPECT_THAT(thrown[0], IsDelta(0.018, 0.0));
    EXPECT_THAT(thrown[1], IsDelta(0.0162, 0.0));

    EXPECT_THAT(flick(0.04), IsEmpty());
    settings.setThrowingEnabled(false);
    // With no pause at all this flick would be thrown, so only the setting can stop it.
    EXPECT_THAT(flick(0.0), IsEmpty());
}

TEST_F(Input, AContinuousDragSetsARateThatHoldsUntilTheRelease)
{
    rig.dragAndHold(Event::RIGHT_MOUSE_BUTTON, {200, 100}, {200, 175}, 1);
    rig.run(1.0);
    rig.send(Event::RELEASE, {200, 175});
    rig.run(1.0);

    // The 75 pixels are 0.5 of the half height, which gives 0.5 * 0.01 * 60 = 0.3 a second. The
    // factor stays 60 although the rig runs 64 frames a second: the rate goes by time and not by
    // frames.
    EXPECT_THAT(takeTotal(seen.zooms), IsDelta(0.0, 0.5 * 0.01 * 60.0));
}

TEST_F(Input, OptionsScaleTheDeltasAndPickAnAxis)
{
    settings.bindMouse(ActionType::Rotate, Event::LEFT_MOUSE_BUTTON, 0,
                       {{Option::ScaleY, -4.0}, {Option::SingleAxis, true}});
    rig.drag(Event::LEFT_MOUSE_BUTTON, {100, 100}, {140, 115}, 1);
    // The drag is (40 / 200, 15 / 150) = (0.2, 0.1). Scaling makes it (0.2, -0.4), and only then
    // is the larger axis chosen; before scaling, x would have won.
    EXPECT_THAT(seen.rotations, ElementsAre(IsDelta(0.0, -0.4)));
}

TEST_F(Input, RotationCanBeSwitchedOff)
{
    settings.bindKey(ActionType::RotateUp, 'w');
    const auto tryToRotate = [&] {
        rig.holdKey('w', 0.5);
        rig.drag(Event::MIDDLE_MOUSE_BUTTON, {100, 100}, {140, 100});
        return takeTotal(seen.rotations);
    };

    // The key adds -0.5 to y in half a second, and the drag 40 / 200 = 0.2 to x.
    EXPECT_THAT(tryToRotate(), IsDelta(0.2, -0.5));
    rig.camera->SetRotate(false);
    EXPECT_THAT(tryToRotate(), IsDelta(0.0, 0.0));
}

TEST_F(Input, AClickRunsItsBindingButADragDoesNot)
{
    settings.bind({Map3DManipulator::BindingKey::MouseClick, Event::LEFT_MOUSE_BUTTON},
                  Map3DManipulator::Action(ActionType::Goto));

    rig.drag(Event::LEFT_MOUSE_BUTTON, {200, 150}, {220, 150});
    EXPECT_FALSE(rig.camera->isSettingViewpoint());
    // One pixel of movement still counts as a click, where 20 did not.
    rig.drag(Event::LEFT_MOUSE_BUTTON, {200, 150}, {201, 150});
    EXPECT_TRUE(rig.camera->isSettingViewpoint());
}

TEST_F(Input, ADoubleClickCountsWithItsOwnButtonAndNothingOfAPressTakenElsewhereMoves)
{
    const osg::Vec2f pointer(220, 170);
    // Gives the range as a multiple of the one it starts from. Zoom deltas are only recorded here,
    // so a change can come only from the flight of a double click, and 1.5 s lets that finish.
    const auto rangeAfter = [&](const std::function<void()>& events) {
        rig.jumpTo(kBeijing, 0.0, -90.0, 1e5);
        seen.zooms.clear();
        events();
        rig.run(1.5);
        return rig.camera->getDistance() / 1e5;
    };
    const auto release = [&] { rig.send(Event::RELEASE, pointer); };

    // After a left click, a double click of the right button whose first press went elsewhere.
    EXPECT_NEAR(rangeAfter([&] {
                    rig.send(Event::PUSH, pointer, Event::LEFT_MOUSE_BUTTON);
                    release();
                    rig.send(Event::DOUBLECLICK, pointer, Event::RIGHT_MOUSE_BUTTON);
                    release();
                }),
                2.5, 1e-9);

    // A tool takes the first press, as it does to end its preview.
    EXPECT_EQ(rangeAfter([&] {
                  // The event is still in the queue, so marking it now means that the camera gets
                  // it already handled.
                  rig.send(Event::PUSH, pointer, Event::RIGHT_MOUSE_BUTTON).setHandled(true);
                  release();
                  rig.send(Event::DOUBLECLICK, pointer, Event::RIGHT_MOUSE_BUTTON);
                  release();
              }),
              1.0);
    EXPECT_EQ(rangeAfter([&] {
                  rig.send(Event::PUSH, pointer, Event::RIGHT_MOUSE_BUTTON).setHandled(true);
                  // Had the camera taken the press, this would set a zoom rate that runs on
                  // through the second below.
                  rig.send(Event::DRAG, pointer + osg::Vec2f(0, 2), Event::RIGHT_MOUSE_BUTTON);
                  rig.step();
                  rig.run(1.0);
                  release();
              }),
              1.0);
    // The list was last cleared at the start of the third sequence, so this speaks for that one
    // alone.
    EXPECT_THAT(seen.zooms, IsEmpty());

    // The next press is the camera's again.
    rig.dragAndHold(Event::RIGHT_MOUSE_BUTTON, pointer, pointer + osg::Vec2f(0, 2), 1);
    rig.run(1.0);
    EXPECT_THAT(seen.zooms, testing::Not(IsEmpty()));
}

TEST_F(Input, AReleaseThatAnotherHandlerTookEndsWhatItsPressBegan)
{
    const osg::Vec2f from(100, 100), to(104, 101);
    // A gesture is a name for the failure message, what begins it, and a function that queues its
    // release and returns the event so that it can be marked as handled. One rig serves them all,
    // so motion left over from one would show in the next.
    const std::tuple<const char*, std::function<void()>, std::function<Event&()>> gestures[] = {
        {"a held key", [&] { rig.sendKey(Event::KEYDOWN, Event::KEY_Left); },
         [&]() -> Event& {
             Event& release = rig.send(Event::KEYUP, to);
             release.setKey(Event::KEY_Left);
             return release;
         }},
        {"a held right drag", [&] { rig.dragAndHold(Event::RIGHT_MOUSE_BUTTON, from, to, 1); },
         [&]() -> Event& { return rig.send(Event::RELEASE, to); }},
        {"a thrown middle drag", [&] { rig.dragAndHold(Event::MIDDLE_MOUSE_BUTTON, from, to, 1); },
         [&]() -> Event& { return rig.send(Event::RELEASE, to); }},
        {"a thrown finger",
         [&] {
             rig.sendTouch(Event::TOUCH_BEGAN, {from});
             rig.sendTouch(Event::TOUCH_MOVED, {to});
             rig.step();
         },
         [&]() -> Event& {
             Event& release = rig.send(Event::RELEASE, to);
             release.addTouchPoint(0, Event::TOUCH_ENDED, to.x(), to.y(), 0);
             return release;
         }},
    };
    for (const auto& [name, press, release] : gestures) {
        press();
        rig.run(0.02);
        // The release is marked before the step that delivers it.
        release().setHandled(true);
        rig.step();
        // Deltas of the gesture itself are allowed. Only what comes after the release counts.
        seen.pans.clear();
        seen.rotations.clear();
        seen.zooms.clear();
        rig.run(2.0);
        EXPECT_THAT(seen.pans, IsEmpty()) << name;
        EXPECT_THAT(seen.rotations, IsEmpty()) << name;
        EXPECT_THAT(seen.zooms, IsEmpty()) << name;
    }
}
