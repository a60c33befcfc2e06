// From actions to pans, rotations, zooms and flights.

#include "earth/core/Notify.h"
#include "manipulator/Map3DManipulator.h"

namespace osgEarth::Util {
namespace {

/// The share of a continuous drag that is applied in each nominal frame, and that frame's seconds.
constexpr double kContinuousGain = 0.01;
constexpr double kNominalFrame = 0.016666666;

/// Normalised units per second, for as long as one step of the wheel lasts.
constexpr double kWheelRate = 1.5;

// Seconds that a flight to a picked point takes when the action has no Duration option of its own.
constexpr double kGotoDuration = 1.0;

/// The drag that moves the view in a direction: the ground goes the opposite way.
osg::Vec2d dragTowards(ManipulatorAction::Direction direction)
{
    using Direction = ManipulatorAction::Direction;
    switch (direction) {
    case Direction::Left:
        return {1.0, 0.0};
    case Direction::Right:
        return {-1.0, 0.0};
    case Direction::Up:
        return {0.0, -1.0};
    case Direction::Down:
        return {0.0, 1.0};
    default:
        // An action without a direction gets zero deltas, so a task started from it has zero
        // rates.
        return {};
    }
}

// Compares magnitudes and keeps the sign of the winner. On a tie dy wins: (0.3, -0.3) becomes (0,
// -0.3).
void keepLargerDelta(double& dx, double& dy)
{
    if (std::abs(dx) > std::abs(dy))
        dy = 0.0;
    else
        dx = 0.0;
}

} // namespace

// There is one task object, so a new motion replaces the one still running instead of adding to
// it. True means that the type is known here, even if nothing moves because no home viewpoint is
// set or rotation is disabled.
bool Map3DManipulator::handleAction(const Action& action, double dx, double dy, double duration)
{
    const auto startTask = [&](Task::Type type) {
        _task->type = type;
        _task->dx = dx;
        _task->dy = dy;
        _task->remainingDuration = duration;
        // Starting the count now keeps the first service from covering time that passed before the
        // input.
        _task->timeLastService = _timeNow;
    };

    switch (action.getType()) {
    case ActionType::Home:
        if (_homeViewpoint)
            setViewpoint(*_homeViewpoint, _homeViewpointDuration);
        return true;
    case ActionType::Pan:
    case ActionType::PanLeft:
    case ActionType::PanRight:
    case ActionType::PanUp:
    case ActionType::PanDown:
        startTask(Task::Type::Pan);
        return true;
    case ActionType::Rotate:
    case ActionType::RotateLeft:
    case ActionType::RotateRight:
    case ActionType::RotateUp:
    case ActionType::RotateDown:
        if (_rotateEnabled)
            startTask(Task::Type::Rotate);
        return true;
    case ActionType::Zoom:
    case ActionType::ZoomIn:
    case ActionType::ZoomOut:
        startTask(Task::Type::Zoom);
        return true;
    default:
        return false;
    }
}

bool Map3DManipulator::handleKeyboardAction(const Action& action, double duration)
{
    return handleDirectedAction(action, _settings->getKeyboardSensitivity(), duration);
}

bool Map3DManipulator::handleScrollAction(const Action& action, double duration)
{
    return handleDirectedAction(action, kWheelRate * _settings->getScrollSensitivity(), duration);
}

// Scales a unit direction to a rate per second, which handleAction() stores in the task. For Left
// with a rate of 1.5 and a ScaleX of 2, the drag is (3, 0).
bool Map3DManipulator::handleDirectedAction(const Action& action, double rate, double duration)
{
    osg::Vec2d drag = dragTowards(action.getDirection()) * rate;
    // x() and y() return references here, so the options change the drag itself.
    applyOptionsToDeltas(action, drag.x(), drag.y());
    return handleAction(action, drag.x(), drag.y(), duration);
}

bool Map3DManipulator::serviceTask()
{
    const double elapsed = _timeNow - _task->timeLastService;
    // If the clock has not advanced, nothing moves and the task stays as it is.
    if (_task->type == Task::Type::Idle || elapsed <= 0.0)
        return _task->type != Task::Type::Idle;

    // The last step is cut to the time left, so a slow frame can't overshoot.
    const double seconds = std::min(elapsed, _task->remainingDuration);
    const double dx = _task->dx * seconds;
    const double dy = _task->dy * seconds;
    if (_task->type == Task::Type::Pan)
        pan(dx, dy);
    else if (_task->type == Task::Type::Rotate)
        rotate(dx, dy);
    else
        handlePointerMovement(ActionType::Zoom, dx, dy, _lastEventView.get());

    _task->remainingDuration -= seconds;
    _task->timeLastService = _timeNow;
    if (_task->remainingDuration <= 0.0)
        _task->type = Task::Type::Idle;
    return _task->type != Task::Type::Idle;
}

bool Map3DManipulator::handleMouseAction(const Action& action, osg::View* view)
{
    if (!_currentEvent || !_previousEvent)
        return false;
    double dx = _currentEvent->getXnormalized() - _previousEvent->getXnormalized();
    double dy = _currentEvent->getYnormalized() - _previousEvent->getYnormalized();
    // A window without a size has no normalised positions.
    if ((dx == 0.0 && dy == 0.0) || !std::isfinite(dx + dy))
        return false;

    dx *= _settings->getMouseSensitivity();
    dy *= _settings->getMouseSensitivity();
    applyOptionsToDeltas(action, dx, dy);
    // In continuous mode the drag sets a speed instead of a displacement: the deltas add up to a
    // rate that handleContinuousAction() applies, even while the pointer rests. A scaled dx of 0.2
    // adds 0.002 per nominal frame, about 0.12 per second.
    if (_continuous) {
        _continuousDx += dx * kContinuousGain;
        _continuousDy += dy * kContinuousGain;
    } else {
        _lastDx = dx;
        _lastDy = dy;
        handlePointerMovement(action.getType(), dx, dy, view);
    }
    return true;
}

void Map3DManipulator::handleContinuousAction(const Action& action, osg::View* view)
{
    // Converts elapsed time to nominal frames: after 1/30 s the rates count about twice. The time
    // of the last action must be current when a continuous drag begins, or the first step covers
    // the whole gap.
    const double frames = (_timeNow - _lastContinuousActionTime) / kNominalFrame;
    _lastContinuousActionTime = _timeNow;
    handleMovementAction(action.getType(), _continuousDx * frames, _continuousDy * frames, view);
}

/// A movement that goes by the recorded pointer events where it can. Those outlast their drag or wheel turn,
/// so pan() and zoom() could not tell from them alone who calls.
void Map3DManipulator::handlePointerMovement(ActionType type, double dx, double dy, osg::View* view,
                                             double share)
{
    _followingPointer = true;
    _pointerStepShare = share;
    handleMovementAction(type, dx, dy, view);
    // Back to the defaults, so that a later direct call of pan() goes by its deltas.
    _followingPointer = false;
    _pointerStepShare = 1.0;
}

// Directed types such as PanLeft match no branch here; handleAction() turns those into tasks.
void Map3DManipulator::handleMovementAction(const ActionType& type, double dx, double dy, osg::View*)
{
    if (type == ActionType::Pan) {
        pan(dx, dy);
    } else if (type == ActionType::Zoom) {
        zoom(dx, dy);
    } else if (type == ActionType::Rotate && _rotateEnabled) {
        // This trims only the local step. The accumulated rates keep both axes, so the other one
        // can take over as the drag changes.
        if (_continuous && _settings->getSingleAxisRotation())
            keepLargerDelta(dx, dy);
        rotate(dx, dy);
    }
}

// True means that the terrain was hit by an action other than Null, though only Goto moves the
// camera.
bool Map3DManipulator::handlePointAction(const Action& action, float x, float y, osg::View* view)
{
    osg::Vec3d point;
    if (action.getType() == ActionType::Null || !screenToWorld(x, y, view, point))
        return false;

    if (action.getType() == ActionType::Goto) {
        // Starting from the present viewpoint changes just the focal point and the range. With a
        // range of 2000 m and a factor of 0.5, the flight ends 1000 m away.
        Viewpoint target = getViewpoint();
        target.focalPoint().mutableValue().fromWorld(_srs, point);
        target.range() = *target.range() * action.getDoubleOption(ActionOption::GotoRangeFactor, 1.0);
        setViewpoint(target, action.getDoubleOption(ActionOption::Duration, kGotoDuration));
    }
    return true;
}

// Scaling comes before the choice of axis and can decide it: (0.2, 0.3) with a ScaleX of 2 becomes
// (0.4, 0.3), then (0.4, 0).
void Map3DManipulator::applyOptionsToDeltas(const Action& action, double& dx, double& dy)
{
    dx *= action.getDoubleOption(ActionOption::ScaleX, 1.0);
    dy *= action.getDoubleOption(ActionOption::ScaleY, 1.0);
    if (action.getBoolOption(ActionOption::SingleAxis, false))
        keepLargerDelta(dx, dy);
}

void Map3DManipulator::dumpActionInfo(const Action& action, osg::NotifySeverity severity) const
{
    OE_NOTIFY(severity) << action.toString() << "\n";
}

} // namespace osgEarth::Util
