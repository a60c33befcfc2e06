/*
 * Checks that recognizeGestures turns two successive sets of touch points into the right events.
 * Each table row gives the previous and current fingers and the events expected, in order.
 * Movements are scaled by 0.005, so a drag of 10 pixels gives 0.05.
 */
#include "manipulator/TouchGestures.h"

#include "manipulator/ManipulatorAction.h"

#include <gtest/gtest.h>

using namespace osgEarth::Util;
using Event = osgGA::GUIEventAdapter;

namespace {

TouchPoints::value_type finger(float x, float y, Event::TouchPhase phase = Event::TOUCH_MOVED, int taps = 0)
{
    // Each finger has the id 0, so only its place in the list tells which finger it was before.
    return {0, phase, x, y, static_cast<unsigned>(taps)};
}

} // namespace

TEST(TouchGestures, AreRecognisedFromTwoSetsOfFingers)
{
    const TouchPoints pair{finger(0, 0), finger(100, 0)};
    // Spreading from 100 to 120 pixels gives a pinch of -20 * 0.005 = -0.1. In the half-turn row
    // the angle passes from just under 180 degrees to just above -180, which must count as 0.02
    // radians and not almost a full turn back.
    const struct
    {
        const char* name;
        TouchPoints previous, current;
        std::vector<TouchEvent> expected;
    } cases[] = {
        {"drag", {finger(0, 0, Event::TOUCH_BEGAN)}, {finger(10, -20)}, {{Event::DRAG, 1, 0.05f, -0.1f}}},
        {"new touch", {finger(0, 0, Event::TOUCH_ENDED)}, {finger(10, 20)}, {}},
        {"double tap",
         {finger(0, 0)},
         {finger(0, 0, Event::TOUCH_ENDED, 2)},
         {{Event::DOUBLECLICK, 1, 0, 0}}},
        {"parallel", pair, {finger(10, 4), finger(111, 4)}, {{BindingKey::MultiDrag, 0, 0.0525f, 0.02f}}},
        {"spread", pair, {finger(-10, 0), finger(110, 0)}, {{BindingKey::MultiPinch, 0, 0, -0.1f}}},
        {"spread and twist",
         pair,
         {finger(0, 0), finger(0, 120)},
         {{BindingKey::MultiPinch, 0, 0, -0.1f}, {BindingKey::MultiTwist, 0, osg::PI_2f, 0}}},
        {"twist through the half turn",
         {finger(100, 0), finger(0, 1)},
         {finger(100, 0), finger(0, -1)},
         {{BindingKey::MultiTwist, 0, 0.02f, 0}}},
        {"one finger lifted", pair, {finger(5, 5, Event::TOUCH_ENDED), finger(150, 0)}, {}},
    };

    for (const auto& [name, previous, current, expected] : cases) {
        SCOPED_TRACE(name);
        const std::vector<TouchEvent> found = recognizeGestures(previous, current, 0.005);
        // Stops the test on a mismatch, as the loop would otherwise index past the shorter list.
        ASSERT_EQ(found.size(), expected.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].eventType, expected[i].eventType);
            EXPECT_EQ(found[i].buttonMask, expected[i].buttonMask);
            EXPECT_NEAR(found[i].dx, expected[i].dx, 1e-5);
            EXPECT_NEAR(found[i].dy, expected[i].dy, 1e-5);
        }
    }
}
