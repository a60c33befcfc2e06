// Dragging the ground.

#include "manipulator/CameraGeometry.h"
#include "manipulator/FlightPath.h"
#include "manipulator/Map3DManipulator.h"

namespace osgEarth::Util {
namespace {

using namespace CameraGeometry;

/// Along a grazing line of sight, a few pixels are a long way over the ground. These limit a level move: in
/// distances of the camera for a pan, and in lengths of the step that caused it for the undoing of a slip.
constexpr double kGreatestLevelPan = 10.0;
constexpr double kGreatestSlipCorrection = 4.0;

} // namespace

void Map3DManipulator::pan(double dx, double dy)
{
    if (!std::isfinite(dx + dy))
        return;
    if (isTethering())
        shiftInCameraPlane(dx, dy);
    else if (!(_followingPointer ? panWithPointer() : panByDeltas(dx, dy)))
        return;
    collisionDetect();
    notifyOfMove();
}

void Map3DManipulator::shiftInCameraPlane(double dx, double dy)
{
    const double maxX = _settings->getMaxXOffset();
    const double maxY = _settings->getMaxYOffset();
    _screenOffset.set(osg::clampBetween(_screenOffset.x() - dx * _distance, -maxX, maxX),
                      osg::clampBetween(_screenOffset.y() - dy * _distance, -maxY, maxY));
}

/// False when there is nothing to drag.
bool Map3DManipulator::panWithPointer()
{
    if (!_currentEvent || !_previousEvent || !recalculateCenterFromLookVector())
        return false;
    const auto grabbed = terrainUnder(*_previousEvent);
    const auto underPointer = terrainUnder(*_currentEvent);
    if (!grabbed || !underPointer)
        return true;

    const osg::Matrixd view = getInverseMatrix();
    const osg::Vec3d step = (*grabbed - *underPointer) * _pointerStepShare;
    // The grabbed point shows under the previous position, and is to show that share of the way to the
    // current one.
    const osg::Vec3d aim = FlightPath::blend(*grabbed * view, *underPointer * view, _pointerStepShare);
    if (_settings->getTerrainAvoidanceMinimumDistance() == Settings::kUnlockedClearance)
        slideHolding(step, *grabbed, aim);
    else
        slideCenterOverTerrain(_center + step * paceOfLockedDrag(*underPointer));
    return true;
}

/// False when there is nothing to drag.
bool Map3DManipulator::panByDeltas(double dx, double dy)
{
    if (!recalculateCenterFromLookVector())
        return false;
    const osg::Vec3d destination = offAxis(projection(), dx, dy);

    if (_distance >= kNearGround) {
        const Sight sight = sightThrough(destination, getMatrix(), projection());
        if (const auto ground = terrainAlong(sight.from, sight.along))
            slideCenterOverTerrain(_center + (_center - *ground));
    } else if (const auto step = levelStepToAlign(_center, destination, kGreatestLevelPan * _distance)) {
        // Level, or a held key would leap with each ridge that the focal point crosses. Not off the map,
        // though.
        if (osg::Vec3d ground = _center + *step; GetIntersectPt(ground))
            shiftLevel(*step);
    }
    return true;
}

/// Takes the focal point a step over the terrain that is meant to align the held point as levelStepToAlign()
/// does. The camera rises and sinks with the terrain on the way, which among hills would let that point slip.
void Map3DManipulator::slideHolding(const osg::Vec3d& step, const osg::Vec3d& held,
                                    const osg::Vec3d& inCamera)
{
    if (!slideCenterOverTerrain(_center + step) || _distance >= kNearGround)
        return;
    if (const auto slip = levelStepToAlign(held, inCamera, kGreatestSlipCorrection * step.length()))
        shiftLevel(*slip);
}

/// The level move of the camera after which the held point shows where one in the camera's coordinates does,
/// cut short at the limit. Empty when that lies beyond the horizon.
std::optional<osg::Vec3d> Map3DManipulator::levelStepToAlign(const osg::Vec3d& held,
                                                             const osg::Vec3d& inCamera, double limit) const
{
    const Sight sight = sightThrough(inCamera, getMatrix(), projection());
    const auto inLine = planeAhead(sight.from, sight.along, held, upAt(held));
    if (!inLine)
        return std::nullopt;
    const osg::Vec3d step = held - *inLine;
    return unit(step) * std::min(step.length(), limit);
}

void Map3DManipulator::shiftLevel(const osg::Vec3d& step)
{
    slideCenterTo(_center + step);
    recalculateCenterFromLookVector();
}

/// A model stands nearer to the eye than the ground behind it, and so follows the pointer with a smaller
/// step. This is the share of the ground's step that it takes.
double Map3DManipulator::paceOfLockedDrag(const osg::Vec3d& underPointer) const
{
    const osg::Vec3d anchor = anchorInUse();
    osg::Vec3d foot = anchor;
    GetIntersectPt(foot);
    const double nearness =
        (anchor - underPointer).length() / (getMatrix().getTrans() - underPointer).length();
    const double pace = (1.0 - nearness) * foot.length() / anchor.length();
    // With the anchor far off to the side, the ground would run against the pointer.
    return std::isfinite(pace) && pace > 0.0 ? pace : 1.0;
}

/// To the terrain above or below the point. False, and no move, when there is none.
bool Map3DManipulator::slideCenterOverTerrain(osg::Vec3d point)
{
    if (!GetIntersectPt(point))
        return false;
    slideCenterTo(point);
    return true;
}

} // namespace osgEarth::Util
