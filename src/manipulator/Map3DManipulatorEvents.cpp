// From the viewer's events to the actions that they are bound to.

#include "manipulator/Map3DManipulator.h"

#include <algorithm>

namespace osgEarth::Util {
namespace {

using Event = osgGA::GUIEventAdapter;
using Actions = osgGA::GUIActionAdapter;

/// A drag is thrown when it is released within so many seconds of a step of more than this size.
constexpr double kThrowWindow = 0.05;
constexpr double kLeastThrownStep = 0.01;
/// A throw ends at this share of the step that began it.
constexpr double kThrowFloor = 0.01;

/// Normalised units per second: a pointer that is slower counts as still.
constexpr float kStillSpeed = 0.1f;

constexpr double kWheelStepDuration = 0.2;

/// A view's first frames are slow, and would use up a flight before any of it was seen.
constexpr unsigned kWarmUpFrames = 2;

float distanceBetween(const Event& a, const Event& b)
{
    return std::hypot(a.getXnormalized() - b.getXnormalized(), a.getYnormalized() - b.getYnormalized());
}

void redrawIf(bool moved, Actions& actions)
{
    if (moved)
        actions.requestRedraw();
}

} // namespace

bool Map3DManipulator::handle(const Event& event, Actions& actions)
{
    if (!established())
        return false;
    if (osg::View* view = actions.asView())
        updateProjection(view->getCamera());

    const double now = _clock();
    if (event.getEventType() == Event::FRAME) {
        handleFrame(actions, now);
        return false;
    }
    if (event.getHandled()) {
        noteTakenEvent(event, actions);
        return false;
    }
    if (isPartOfTakenPress(event))
        return false;

    if (breaksTether(event))
        clearViewpoint();
    const Response response = handleInput(event, actions, now);
    if (_task->type != Task::Type::Idle)
        actions.requestContinuousUpdate(true);
    if (response.handled && response.action.getType() != ActionType::Null) {
        _lastAction = response.action;
        _timeLastEvent = now;
    }
    return response.handled;
}

void Map3DManipulator::handleFrame(Actions& actions, double now)
{
    _timeLastFrame = _timeNow;
    _timeNow = now;
    _frameDelta = _timeNow - _timeLastFrame;

    advanceFlight();
    advanceThrow(actions.asView());
    if (_continuous) {
        handleContinuousAction(_lastAction, actions.asView());
        actions.requestRedraw();
    } else {
        _continuousDx = _continuousDy = 0.0;
    }
    const bool hadTask = _task->type != Task::Type::Idle;
    const bool hasTask = serviceTask();
    redrawIf(hadTask && !hasTask, actions);
    actions.requestContinuousUpdate(isSettingViewpoint() || _throwing || hasTask);
    ++_frameCount;
}

void Map3DManipulator::advanceFlight()
{
    // A flight to a node advances with the camera's update, after the node has moved.
    if (!isSettingViewpoint() || isTethering())
        return;
    // The camera's return towards the pose that was asked for gives way to anything that has moved it since.
    if (_returningToAskedPose && getMatrix() != _askedPoseMatrix) {
        endFlight();
        _askedViewpoint.reset();
        return;
    }
    if (_frameCount < kWarmUpFrames)
        _flightStartTime = _timeNow;
    setViewpointFrame(_timeNow);
    if (_returningToAskedPose)
        _askedPoseMatrix = getMatrix();
}

void Map3DManipulator::advanceThrow(osg::View* view)
{
    if (!_throwing)
        return;
    const auto decayed = [this](double step, double firstStep) {
        return std::abs(step) > std::abs(firstStep * kThrowFloor)
                   ? step * (1.0 - _settings->getThrowDecayRate())
                   : 0.0;
    };
    _throwDx = decayed(_throwDx, _lastDx);
    _throwDy = decayed(_throwDy, _lastDy);
    _throwing = _throwDx != 0.0 || _throwDy != 0.0;
    if (!_throwing)
        return;
    // A pan repeats the pointer's last step, which would not die away by itself. Both deltas die away
    // alike, so either tells how much of that step is left.
    const double share = _throwDx != 0.0 ? _throwDx / _lastDx : _throwDy / _lastDy;
    handlePointerMovement(_lastAction.getType(), _throwDx, _throwDy, view, share);
}

/// A press that another handler has taken, as a tool takes the one that ends its preview, stops what the
/// pointer was doing here. A release that it takes, of a button as a tool takes the one that opens its menu,
/// or of a key, ends what the camera's press began: the held zoom or the drag, the key's motion, and nothing
/// is thrown. Every kind of release passes here: a finger's comes as a button's.
void Map3DManipulator::noteTakenEvent(const Event& event, Actions& actions)
{
    switch (event.getEventType()) {
    case Event::PUSH:
    case Event::DOUBLECLICK:
        _pressTakenElsewhere = true;
        resetMouse(actions, true);
        break;
    case Event::RELEASE:
        resetMouse(actions, true);
        break;
    case Event::KEYUP:
        handleKeyUp(actions);
        break;
    default:
        break;
    }
}

/// Its drags, its release and the double click that completes it are not the camera's either. The camera saw
/// none of it, and would measure them from its own last press.
bool Map3DManipulator::isPartOfTakenPress(const Event& event)
{
    if (event.getEventType() == Event::PUSH)
        _pressTakenElsewhere = false;
    return _pressTakenElsewhere &&
           (event.getEventType() & (Event::DRAG | Event::RELEASE | Event::DOUBLECLICK)) != 0;
}

Map3DManipulator::Response Map3DManipulator::handleInput(const Event& event, Actions& actions, double now)
{
    if (event.isMultiTouchEvent()) {
        if (Response response = handleTouch(event, actions); response.handled)
            return response;
    }

    switch (event.getEventType()) {
    case Event::PUSH:
        return handlePush(event, actions);
    case Event::DRAG:
        return handleDrag(event, actions, now);
    case Event::RELEASE:
        return handleRelease(event, actions, now);
    case Event::DOUBLECLICK:
        _continuous = false;
        _lastEventView = actions.asView();
        return handleClick(Event::DOUBLECLICK, event, actions);
    case Event::KEYDOWN:
        return handleKeyDown(event, actions);
    case Event::KEYUP:
        return handleKeyUp(actions);
    case Event::SCROLL:
        return handleScroll(event, actions);
    default:
        return Response();
    }
}

Map3DManipulator::Response Map3DManipulator::handleTouch(const Event& event, Actions& actions)
{
    resetMouse(actions, false);
    addTouchEvents(event);

    std::vector<TouchEvent> gestures;
    if (!parseTouchEvents(gestures)) {
        if (event.getEventType() == Event::PUSH)
            _lastDx = _lastDy = 0.0;
        // A release goes on as the mouse's would, so that it can throw.
        return {event.getEventType() != Event::RELEASE, NullAction};
    }

    Action action;
    for (const TouchEvent& gesture : gestures) {
        action = _settings->getAction(gesture.eventType, gesture.buttonMask, 0);
        if (action.getType() != ActionType::Null) {
            handleGesture(gesture, action, event, actions.asView());
            actions.requestRedraw();
        }
    }
    return {true, action};
}

void Map3DManipulator::handleGesture(const TouchEvent& gesture, const Action& action, const Event& event,
                                     osg::View* view)
{
    _lastDx = gesture.dx * _settings->getMouseSensitivity();
    _lastDy = gesture.dy * _settings->getMouseSensitivity();
    applyOptionsToDeltas(action, _lastDx, _lastDy);

    if (action.getType() == ActionType::Goto)
        handlePointAction(action, event.getX(), event.getY(), view);
    else if (gesture.eventType == Event::DRAG)
        handlePointerMovement(action.getType(), _lastDx, _lastDy, view);
    else
        handleMovementAction(action.getType(), _lastDx, _lastDy, view);
}

Map3DManipulator::Response Map3DManipulator::handlePush(const Event& event, Actions& actions)
{
    resetMouse(actions, true);
    addMouseEvent(event);
    _mouseDownEvent = &event;
    actions.requestRedraw();
    return {true, NullAction};
}

Map3DManipulator::Response Map3DManipulator::handleDrag(const Event& event, Actions& actions, double now)
{
    const Action action = actionBoundTo(event);
    addMouseEvent(event);

    const bool wasContinuous = _continuous;
    _continuous = action.getBoolOption(ActionOption::Continuous, false);
    if (_continuous && !wasContinuous)
        _lastContinuousActionTime = now;

    redrawIf(handleMouseAction(action, actions.asView()), actions);
    actions.requestContinuousUpdate(_continuous);
    _throwing = false;
    return {true, action};
}

Map3DManipulator::Response Map3DManipulator::handleRelease(const Event& event, Actions& actions, double now)
{
    if (_continuous) {
        _continuous = false;
        actions.requestContinuousUpdate(false);
        return {true, NullAction};
    }

    if (startThrow(now)) {
        actions.requestRedraw();
        actions.requestContinuousUpdate(true);
    } else if (isMouseClick(&event)) {
        return handleClick(BindingKey::MouseClick, event, actions);
    } else {
        resetMouse(actions, true);
        addMouseEvent(event);
    }
    return {true, _lastAction};
}

bool Map3DManipulator::startThrow(double now)
{
    _throwDx = std::abs(_lastDx) > kLeastThrownStep ? _lastDx : 0.0;
    _throwDy = std::abs(_lastDy) > kLeastThrownStep ? _lastDy : 0.0;
    _throwing = _settings->getThrowingEnabled() && now - _timeLastEvent < kThrowWindow &&
                (_throwDx != 0.0 || _throwDy != 0.0);
    return _throwing;
}

/// A click counts with the buttons and the modifiers of its press. A double click is a press itself, and
/// counts with its own: the last press that the camera saw may have been of another button.
Map3DManipulator::Response Map3DManipulator::handleClick(int eventType, const Event& event, Actions& actions)
{
    addMouseEvent(event);
    if (!_mouseDownEvent)
        return Response();
    const Event& press = eventType == Event::DOUBLECLICK ? event : *_mouseDownEvent;
    const Action action = _settings->getAction(eventType, press.getButtonMask(), press.getModKeyMask());
    redrawIf(handlePointAction(action, event.getX(), event.getY(), actions.asView()), actions);
    resetMouse(actions, true);
    return {true, action};
}

Map3DManipulator::Response Map3DManipulator::handleKeyDown(const Event& event, Actions& actions)
{
    constexpr int kFirstModifierKey = Event::KEY_Shift_L;
    constexpr double kUntilReleased = std::numeric_limits<double>::max();
    if (event.getKey() >= kFirstModifierKey)
        return Response();

    resetMouse(actions, true);
    const Action action = actionBoundTo(event);
    redrawIf(handleKeyboardAction(action, kUntilReleased), actions);
    return {true, action};
}

Map3DManipulator::Response Map3DManipulator::handleKeyUp(Actions& actions)
{
    resetMouse(actions, true);
    _task->type = Task::Type::Idle;
    return {true, NullAction};
}

Map3DManipulator::Response Map3DManipulator::handleScroll(const Event& event, Actions& actions)
{
    resetMouse(actions, true);
    addMouseEvent(event);
    _lastEventView = actions.asView();

    const Action action = actionBoundTo(event);
    const double duration = action.getDoubleOption(ActionOption::Duration, kWheelStepDuration);
    redrawIf(handleScrollAction(action, duration), actions);
    return {true, action};
}

const Map3DManipulator::Action& Map3DManipulator::actionBoundTo(const Event& event) const
{
    int input = event.getButtonMask();
    if (event.getEventType() == Event::KEYDOWN)
        input = event.getKey();
    else if (event.getEventType() == Event::SCROLL)
        input = event.getScrollingMotion();
    return _settings->getAction(event.getEventType(), input, event.getModKeyMask());
}

bool Map3DManipulator::breaksTether(const Event& event) const
{
    const std::vector<ActionType>& breaking = _settings->getBreakTetherActions();
    return isTethering() && std::count(breaking.begin(), breaking.end(), actionBoundTo(event).getType()) > 0;
}

bool Map3DManipulator::isMouseMoving() const
{
    return _currentEvent && _previousEvent &&
           distanceBetween(*_currentEvent, *_previousEvent) > _frameDelta * kStillSpeed;
}

bool Map3DManipulator::isMouseClick(const Event* release) const
{
    if (!release || !_mouseDownEvent)
        return false;
    const auto secondsHeld = static_cast<float>(release->getTime() - _mouseDownEvent->getTime());
    return secondsHeld * kStillSpeed > distanceBetween(*release, *_mouseDownEvent);
}

void Map3DManipulator::addMouseEvent(const Event& event)
{
    _previousEvent = _currentEvent;
    _currentEvent = &event;
}

void Map3DManipulator::flushMouseEventStack()
{
    _previousEvent = nullptr;
    _currentEvent = nullptr;
}

void Map3DManipulator::resetMouse(Actions& actions, bool flush)
{
    if (flush)
        flushMouseEventStack();
    actions.requestContinuousUpdate(false);
    _throwing = _continuous = false;
}

void Map3DManipulator::addTouchEvents(const Event& event)
{
    addMouseEvent(event);
    while (_touchPointHistory.size() > 1)
        _touchPointHistory.pop_front();
    if (const Event::TouchData* touches = event.getTouchData())
        _touchPointHistory.emplace_back(touches->begin(), touches->end());
}

bool Map3DManipulator::parseTouchEvents(std::vector<TouchEvent>& events) const
{
    if (_touchPointHistory.size() == 2)
        events =
            recognizeGestures(_touchPointHistory[0], _touchPointHistory[1], _settings->getTouchSensitivity());
    return !events.empty();
}

} // namespace osgEarth::Util
