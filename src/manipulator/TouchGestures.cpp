/*
 * Compares two successive sets of touch points and turns the difference into drag, double-click,
 * pinch and twist events. The number of points decides between the one-finger and the two-finger
 * path. Nothing is remembered between calls, so the caller has to supply the former points each
 * time.
 */
#include "manipulator/TouchGestures.h"

#include "manipulator/CameraGeometry.h"
#include "manipulator/ManipulatorAction.h"

namespace osgEarth::Util {
namespace {

using Event = osgGA::GUIEventAdapter;
using TouchPoint = TouchPoints::value_type;

/// Pixels, in x and in y, by which two fingers may drift apart and still move together.
constexpr double kParallelTolerance = 1.0;
/// The least change that counts, multiplied by the sensitivity.
constexpr double kPinchThreshold = 0.0005;
constexpr double kTwistThreshold = 5e-6;

osg::Vec2d between(const TouchPoint& from, const TouchPoint& to)
{
    return {to.x - from.x, to.y - from.y};
}

TouchEvent gesture(int eventType, const osg::Vec2d& delta, int buttonMask = 0)
{
    return {eventType, buttonMask, static_cast<float>(delta.x()), static_cast<float>(delta.y())};
}

std::vector<TouchEvent> ofOneFinger(const TouchPoint& previous, const TouchPoint& current, double sensitivity)
{
    if (current.tapCount == 2)
        return {gesture(Event::DOUBLECLICK, {}, Event::LEFT_MOUSE_BUTTON)};
    // A point that had ended before belongs to a finger since lifted; measuring from it would make
    // the view jump.
    if (previous.phase != Event::TOUCH_ENDED && current.phase == Event::TOUCH_MOVED)
        return {gesture(Event::DRAG, between(previous, current) * sensitivity, Event::LEFT_MOUSE_BUTTON)};
    return {};
}

// The first finger may rest, so a pinch around a still finger counts. Both sets are tested, so the
// event in which the second finger lands gives nothing.
bool areBothMoving(const TouchPoints& fingers)
{
    return fingers[0].phase != Event::TOUCH_ENDED && fingers[1].phase == Event::TOUCH_MOVED;
}

std::vector<TouchEvent> ofTwoFingers(const TouchPoints& previous, const TouchPoints& current,
                                     double sensitivity)
{
    if (!areBothMoving(previous) || !areBothMoving(current))
        return {};

    const osg::Vec2d formerSpan = between(previous[0], previous[1]);
    const osg::Vec2d span = between(current[0], current[1]);
    const osg::Vec2d drift = span - formerSpan;
    if (std::abs(drift.x()) <= kParallelTolerance && std::abs(drift.y()) <= kParallelTolerance) {
        const osg::Vec2d meanStep =
            (between(previous[0], current[0]) + between(previous[1], current[1])) / 2.0;
        return {gesture(BindingKey::MultiDrag, meanStep * sensitivity)};
    }

    const double pinch = span.length() - formerSpan.length();
    const double twist = CameraGeometry::wrapAngle(std::atan2(span.y(), span.x()) -
                                                   std::atan2(formerSpan.y(), formerSpan.x()));
    std::vector<TouchEvent> gestures;
    // At a sensitivity of 0.001 the span has to change by more than 0.5 pixels. Spreading from 100
    // to 120 pixels then gives a dy of -0.02.
    if (std::abs(pinch) > kPinchThreshold / sensitivity)
        gestures.push_back(gesture(BindingKey::MultiPinch, {0.0, -pinch * sensitivity}));
    if (std::abs(twist) > kTwistThreshold / sensitivity)
        gestures.push_back(gesture(BindingKey::MultiTwist, {twist, 0.0}));
    return gestures;
}

} // namespace

std::vector<TouchEvent> recognizeGestures(const TouchPoints& previous, const TouchPoints& current,
                                          double sensitivity)
{
    if (previous.empty() || current.empty())
        return {};
    if (previous.size() == 2 && current.size() == 2)
        return ofTwoFingers(previous, current, sensitivity);
    // Other mixes of counts end here too, such as two points before and one now; just the first of
    // each set is compared.
    return ofOneFinger(previous.front(), current.front(), sensitivity);
}

} // namespace osgEarth::Util
