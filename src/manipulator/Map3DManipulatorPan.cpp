// Dragging the ground.

#include "manipulator/CameraGeometry.h"
#include "manipulator/Map3DManipulator.h"

namespace osgEarth::Util {
namespace {

using namespace CameraGeometry;

/// In lengths of the step that caused it. Along a grazing ray, a small slip would take a long way to undo.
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

    if (_settings->getTerrainAvoidanceMinimumDistance() != Settings::kUnlockedClearance)
        slideCenterOverTerrain(_center + (*grabbed - *underPointer) * paceOfLockedDrag(*underPointer));
    else
        dragGround(*grabbed, *underPointer);
    return true;
}

/// False when there is nothing to drag.
bool Map3DManipulator::panByDeltas(double dx, double dy)
{
    if (!recalculateCenterFromLookVector())
        return false;
    const Sight sight = sightThrough(offAxis(projection(), dx, dy), getMatrix(), projection());
    const osg::Vec3d grabbed = _center;
    if (const auto underPointer = terrainAlong(sight.from, sight.along))
        dragGround(grabbed, *underPointer);
    return true;
}

/// Moves the camera so that the grabbed point shows where the other one does now.
void Map3DManipulator::dragGround(const osg::Vec3d& grabbed, const osg::Vec3d& underPointer)
{
    slideHolding(grabbed - underPointer, grabbed, underPointer * getInverseMatrix());
}

/// Takes the focal point a step over the terrain, after which the held point is to lie in line with one that
/// is given in the camera's coordinates. The camera rises and sinks with the terrain, so that among hills the
/// held point would slip from that line; near the ground, a level shift brings it back.
void Map3DManipulator::slideHolding(const osg::Vec3d& step, const osg::Vec3d& held,
                                    const osg::Vec3d& inCamera)
{
    if (!slideCenterOverTerrain(_center + step) || _distance >= kNearGround)
        return;
    const Sight sight = sightThrough(inCamera, getMatrix(), projection());
    if (const auto inLine = planeAhead(sight.from, sight.along, held, upAt(held))) {
        const osg::Vec3d slip = held - *inLine;
        slideCenterTo(_center +
                      unit(slip) * std::min(slip.length(), kGreatestSlipCorrection * step.length()));
        recalculateCenterFromLookVector();
    }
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
