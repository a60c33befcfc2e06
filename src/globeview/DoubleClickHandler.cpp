/*
 * Turns the second of two matching presses into a DOUBLECLICK by changing the event in place, and
 * returns false throughout, so that the handlers behind it still receive each event.
 */
#include "globeview/DoubleClickHandler.h"

#include <cmath>

namespace {

using Input = osgGA::GUIEventAdapter;

constexpr double kMaxIntervalSeconds = 0.5;
constexpr float kMaxDistancePixels = 4.0f;

bool isNear(const Input& first, const Input& second)
{
    return std::hypot(second.getX() - first.getX(), second.getY() - first.getY()) <= kMaxDistancePixels;
}

bool isRepeat(const Input& first, const Input& second)
{
    return second.getButton() == first.getButton() &&
           second.getTime() - first.getTime() <= kMaxIntervalSeconds;
}

} // namespace

bool DoubleClickHandler::handle(osgGA::Event* event, osg::Object*, osg::NodeVisitor*)
{
    Input* input = event->asGUIEventAdapter();
    if (!input || !(input->getEventType() & (Input::PUSH | Input::DRAG)))
        return false;

    // Drags are checked too: a pointer that strays five pixels and comes back has already lost its
    // first press.
    if (_firstPress && !isNear(*_firstPress, *input))
        _firstPress = nullptr;
    if (input->getEventType() != Input::PUSH)
        return false;

    if (_firstPress && isRepeat(*_firstPress, *input)) {
        input->setEventType(Input::DOUBLECLICK);
        // Forgotten so that a third quick press opens a new pair: the three arrive as PUSH,
        // DOUBLECLICK, PUSH.
        _firstPress = nullptr;
    } else {
        _firstPress = input;
    }
    return false;
}
