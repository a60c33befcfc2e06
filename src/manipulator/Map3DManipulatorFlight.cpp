// Viewpoints, and flights between them.

#include "earth/core/Notify.h"
#include "manipulator/CameraGeometry.h"
#include "manipulator/FlightPath.h"
#include "manipulator/Map3DManipulator.h"

namespace osgEarth::Util {
namespace {

using namespace CameraGeometry;
using FlightPath::blend;

/// Degrees: the flattest view that a flight or a tether may leave behind.
constexpr double kFlattestResetPitch = -10.0;

/// The length of a return towards the pose that a viewpoint asked for: that of the flight of a double click.
constexpr double kReturnSeconds = 1.0;

/// Metres: a focal point so little under the ground is on it, as the surface between a tile's points is
/// not quite where its heights say.
constexpr double kOnTheGround = 0.5;

/// A value that is not a number counts as unset.
template <typename Kind>
void fillIn(optional<Quantity<Kind>>& value, const optional<Quantity<Kind>>& present)
{
    if (!value.isSet() || !std::isfinite(value->as(Unit<Kind>{1.0})))
        value = *present;
}

double radians(const optional<Angle>& angle)
{
    return angle->as(Units::RADIANS);
}

double metres(const optional<Distance>& distance)
{
    return distance->as(Units::METERS);
}

} // namespace

Viewpoint Map3DManipulator::getViewpoint() const
{
    Viewpoint viewpoint = getTetherNodeViewpoint();
    if (!isTethering() && _srs)
        viewpoint.focalPoint() = _centerMap;

    const EulerAngles angles = eulerAnglesOf(_rotation);
    viewpoint.heading() = Angle(osg::RadiansToDegrees(angles.azimuth), Units::DEGREES);
    viewpoint.pitch() = Angle(osg::RadiansToDegrees(angles.pitch), Units::DEGREES);
    viewpoint.range() = Distance(_distance, Units::METERS);
    if (_positionOffset != osg::Vec3d())
        viewpoint.positionOffset() = _positionOffset;
    return viewpoint;
}

void Map3DManipulator::setHomeViewpoint(const Viewpoint& viewpoint, double duration)
{
    _homeViewpoint = viewpoint;
    _homeViewpointDuration = duration;
}

void Map3DManipulator::setViewpoint(const Viewpoint& viewpoint, double duration)
{
    _throwing = false;
    _task->type = Task::Type::Idle;
    if (!established()) {
        _pendingViewpoint = viewpoint;
        _pendingViewpointDuration = duration;
        _pendingViewpointHasScene = _node.valid();
        return;
    }

    if (const Viewpoint asked = completed(viewpoint); !asked.getNode() && !placeOf(asked)) {
        OE_WARN << kLogTag << "The viewpoint is not on the map: " << viewpoint.toString() << "\n";
        return;
    }
    takeOnFrameAtCenter();
    const Viewpoint target = completed(viewpoint);
    _returningToAskedPose = false;
    _askedViewpoint.reset();

    const osg::ref_ptr<osg::Node> formerTetherNode = getTetherNode();
    const Viewpoint start = flightStartFromHere();
    OE_DEBUG << kLogTag << "setViewpoint:\n"
             << "    from " << start.toString() << "\n"
             << "    to   " << target.toString() << "\n";
    beginFlight(start, target, duration);
    reportTetherChange(formerTetherNode);
}

/// The focal point may have moved without its frame, as it does when a tether ends. Heading and pitch are
/// those in the frame at the focal point, which the camera takes on here without turning, so that a flight
/// does not turn it by the difference in its first frame.
void Map3DManipulator::takeOnFrameAtCenter()
{
    const osg::Quat rotation = worldRotation();
    _centerRotation = computeCenterRotation(_center);
    setWorldRotation(rotation);
}

/// The viewpoint, with the camera's present values for what it leaves unset.
Viewpoint Map3DManipulator::completed(Viewpoint target) const
{
    const Viewpoint present = getViewpoint();
    fillIn(target.heading(), present.heading());
    fillIn(target.pitch(), present.pitch());
    fillIn(target.range(), present.range());
    if (!isFinite(*target.positionOffset()))
        target.positionOffset().unset();

    if (!target.getNode() && !target.focalPoint().isSet()) {
        if (isTethering())
            target.setNode(getTetherNode());
        else
            target.focalPoint() = _centerMap;
    }
    return target;
}

Viewpoint Map3DManipulator::flightStartFromHere() const
{
    Viewpoint start = getViewpoint();
    start.focalPoint() = _centerMap;
    // A camera that is still on its way to a node does not start from that node.
    if (isSettingViewpoint())
        start.setNode(nullptr);
    return start;
}

/// The origin of the viewpoint's node, or else its focal point.
std::optional<osg::Vec3d> Map3DManipulator::placeOf(const Viewpoint& viewpoint) const
{
    if (const auto frame = frameOf(viewpoint.getNode()))
        return frame->getTrans();
    osg::Vec3d world;
    if (viewpoint.focalPoint()->transform(_srs).toWorld(world) && isFinite(world))
        return world;
    return std::nullopt;
}

void Map3DManipulator::beginFlight(const Viewpoint& start, const Viewpoint& target, double duration)
{
    _flightStart = start;
    _flightTarget = target;
    _flightStartTetherRotation = _tetherRotation;
    _flightEndTetherRotation = osg::Quat();
    _flightStartRoll =
        _rotation * unrolledRotation(radians(start.heading()), radians(start.pitch())).inverse();
    // A viewpoint has no shift in the camera's plane, which a pan about a tethered node gave it.
    _flightStartScreenOffset = _screenOffset;
    _flightArcHeight = 0.0;

    if (!(duration > 0.0)) {
        _flightDuration = 0.0;
        _flightStartTime = _timeNow;
        setViewpointFrame(_timeNow);
        return;
    }

    _flightDuration = duration;
    _flightStartTime.reset();
    const double travel = (placeOf(target).value_or(_center) - placeOf(start).value_or(_center)).length();
    if (_settings->getArcViewpoints())
        _flightArcHeight = FlightPath::arcHeight(start, target, travel);
    if (_settings->getAutoViewpointDurationEnabled()) {
        double shortest = 0.0, longest = 0.0;
        _settings->getAutoViewpointDurationLimits(shortest, longest);
        const double earthRadius = _srs->getEllipsoid()->getRadiusEquator();
        _flightDuration = FlightPath::automaticDuration(travel / earthRadius, shortest, longest);
    }
}

double Map3DManipulator::setViewpointFrame(double time)
{
    if (!_flightStart || !_flightTarget)
        return 1.0;
    if (!_flightStartTime) {
        _flightStartTime = time;
        return 0.0;
    }

    const double shareOfTime =
        _flightDuration > 0.0 ? std::clamp((time - *_flightStartTime) / _flightDuration, 0.0, 1.0) : 1.0;
    const double progress = FlightPath::easedProgress(shareOfTime);
    const bool arrived = moveAlongFlight(*_flightStart, *_flightTarget, progress);
    // Finer tiles may come up over the camera on its way back; it goes over them.
    if (_returningToAskedPose)
        collisionDetect();
    if (!arrived || shareOfTime >= 1.0) {
        const std::optional<Viewpoint> target = std::exchange(_flightTarget, std::nullopt);
        _flightStart.reset();
        if (target && target->getNode()) {
            _flightTarget = target; // The tether goes on.
        } else if (std::exchange(_returningToAskedPose, false)) {
            returnTowardsAskedPose(target);
        } else if (arrived) {
            _askedViewpoint = target;
            standAsAsked();
        } else {
            collisionDetect();
        }
    }
    return progress;
}

/// The viewpoint as the terrain that has loaded lets it stand. A focal point that it puts under the ground
/// goes up onto the ground there, as what the user looks at is the ground; heading, pitch and range stand
/// from there. Only an eye that is still under the ground then is lifted.
void Map3DManipulator::standAsAsked()
{
    const Viewpoint& asked = *_askedViewpoint;
    const auto place = placeOf(asked);
    if (!place)
        return;
    const GeoPoint onMap = asked.focalPoint()->transform(_srs);
    setLookAt(*place, radians(asked.heading()), radians(asked.pitch()), metres(asked.range()),
              *asked.positionOffset(), onMap.x());
    raiseBuriedCenter();
    collisionDetect();
    _askedPoseMatrix = getMatrix();
}

/// Moves the focal point straight up onto the ground when that lies over it, and the camera with it.
void Map3DManipulator::raiseBuriedCenter()
{
    // Without terrain avoidance, what is under the ground, as a tunnel is, may be looked at.
    const double height = heightAboveTerrain(_center).value_or(0.0);
    if (_settings->getTerrainAvoidanceEnabled() && height < -kOnTheGround)
        setCenterAndFrame(_center - upAt(_center) * height, _centerMap.x());
}

/// The tiles that stand in while finer ones load lie above the ground in the mountains, and may have lifted
/// the camera off the pose that was asked for. The finer ones may let it stand closer to it: the camera goes
/// there at a flight's pace. An eye that they bury is lifted at once. The goal that the camera reached last
/// ends the returns, so that a goal beyond the camera's limits is not flown to again and again.
void Map3DManipulator::returnTowardsAskedPose(const std::optional<Viewpoint>& formerGoal)
{
    collisionDetect();
    const Viewpoint present = flightStartFromHere();
    const Pose here = pose();
    standAsAsked();
    const Viewpoint goal = flightStartFromHere();
    restore(here);
    _askedPoseMatrix = getMatrix();

    const auto differ = [this](const Viewpoint& a, const Viewpoint& b) {
        constexpr double kMetres = 1e-3, kRadians = 1e-6;
        return (placeOf(a).value_or(osg::Vec3d()) - placeOf(b).value_or(osg::Vec3d())).length() > kMetres ||
               std::abs(wrapAngle(radians(a.heading()) - radians(b.heading()))) > kRadians ||
               std::abs(radians(a.pitch()) - radians(b.pitch())) > kRadians ||
               std::abs(metres(a.range()) - metres(b.range())) > kMetres;
    };
    if (!differ(goal, present) || (formerGoal && !differ(goal, *formerGoal)))
        return;
    beginFlight(present, goal, kReturnSeconds);
    // Neither an arc nor a length of its own: the camera only settles.
    _flightArcHeight = 0.0;
    _flightDuration = kReturnSeconds;
    _returningToAskedPose = true;
}

/// False when the target has no place, as when its node has left the scene.
bool Map3DManipulator::moveAlongFlight(const Viewpoint& start, const Viewpoint& target, double progress)
{
    // Looked up for each frame, because a node may move.
    const osg::Vec3d from = placeOf(start).value_or(_center);
    const auto to = placeOf(target);
    if (!to)
        return false;

    // A target at a pole is there on the meridian that it names; a node there, on the one that the camera
    // comes along.
    const double arrivalLongitude =
        target.getNode() ? _centerMap.x() : target.focalPoint()->transform(_srs).x();
    const double longitude = progress >= 1.0 ? arrivalLongitude : _centerMap.x();
    const osg::Vec3d center =
        isGeographic() ? FlightPath::overGlobe(from, *to, progress) : blend(from, *to, progress);
    const FlightPath::End startEnd{localFrameAt(from, start.focalPoint()->x()), radians(start.heading())};
    const FlightPath::End targetEnd{localFrameAt(*to, arrivalLongitude), radians(target.heading())};
    const double heading = FlightPath::headingOnTheWay(startEnd, targetEnd, localFrameAt(center, longitude),
                                                       progress, isGeographic());

    const double climb = progress < 1.0 ? std::sin(osg::PI * progress) * _flightArcHeight : 0.0;
    setLookAt(center, heading, blend(radians(start.pitch()), radians(target.pitch()), progress),
              blend(metres(start.range()), metres(target.range()), progress) + climb,
              blend(*start.positionOffset(), *target.positionOffset(), progress), longitude);
    osg::Quat roll;
    roll.slerp(progress, _flightStartRoll, osg::Quat());
    _rotation = roll * _rotation;
    _tetherRotation.slerp(progress, _flightStartTetherRotation, _flightEndTetherRotation);
    _screenOffset = _flightStartScreenOffset * (1.0 - progress);
    return true;
}

void Map3DManipulator::setLookAt(const osg::Vec3d& center, double azimuth, double pitch, double range,
                                 const osg::Vec3d& positionOffset, std::optional<double> longitudeOnAxis)
{
    setCenterAndFrame(center, longitudeOnAxis.value_or(_centerMap.x()));
    setDistance(range);
    _positionOffset = positionOffset;
    _rotation = unrolledRotation(azimuth, pitch);
}

osg::Quat Map3DManipulator::unrolledRotation(double azimuth, double pitch) const
{
    return getQuaternion(wrapAngle(azimuth), clampPitch(pitch));
}

void Map3DManipulator::endFlight()
{
    if (!isSettingViewpoint() || isTethering())
        return;
    _flightStart.reset();
    _flightTarget.reset();
    _returningToAskedPose = false;
    // A flight away from a tether lets go of the node's rotation on its way; what it still has is the
    // camera's.
    collapseTetherRotationIntoRotation();
}

void Map3DManipulator::clearViewpoint()
{
    const osg::ref_ptr<osg::Node> formerTetherNode = getTetherNode();
    _flightStart.reset();
    _flightTarget.reset();
    _returningToAskedPose = false;
    _askedViewpoint.reset();
    // What the camera has taken on from the tether becomes its own, so that it does not turn back.
    collapseTetherRotationIntoRotation();
    resetLookAt();
    reportTetherChange(formerTetherNode);
}

void Map3DManipulator::resetLookAt()
{
    const double tooFlatBy = eulerAnglesOf(_rotation).pitch - osg::DegreesToRadians(kFlattestResetPitch);
    if (tooFlatBy > 0.0)
        rotate(0.0, -tooFlatBy);

    // The offsets move the view axis off the centre. The point ahead on the axis takes the centre's place, so
    // that clearing them leaves the eye where it is.
    const osg::Matrixd camera = getMatrix();
    if (_positionOffset != osg::Vec3d() || _screenOffset != osg::Vec2d())
        focusOn(camera.getTrans() + lookOf(camera) * _distance, camera);

    const osg::Vec3d eye = camera.getTrans();
    recalculateCenter(osg::Matrixd::rotate(_rotation * _centerRotation));
    setDistance((eye - _center).length());
    clearOffsets();
    _tetherRotation = _flightStartTetherRotation = _flightEndTetherRotation = osg::Quat();
}

} // namespace osgEarth::Util
