// Turning and tilting.

#include "manipulator/CameraGeometry.h"
#include "manipulator/Map3DManipulator.h"

namespace osgEarth::Util {
namespace {

using namespace CameraGeometry;

/// Metres: a rotation that would bring the eye lower over the terrain is refused.
constexpr double kLeastClearance = 10.0;

} // namespace

void Map3DManipulator::rotate(double dx, double dy)
{
    if (!std::isfinite(dx + dy))
        return;
    if (exceedsPitchLimits(dy))
        dy = 0.0;
    // A tethered camera has its node for an anchor.
    if (_distance < kNearGround && !isTethering())
        rotateAboutAnchor(dx, dy);
    else
        rotateAboutCenter(dx, dy);
    collisionDetect();
}

/// A camera that is beyond a limit already, as after it was lifted over a hill, may turn back towards it.
bool Map3DManipulator::exceedsPitchLimits(double change) const
{
    const double pitch = eulerAnglesOf(_rotation).pitch + change;
    const double lowest = std::max(_settings->getMinPitch(), Settings::kSteepestPitch);
    const double highest = std::min(_settings->getMaxPitch(), -Settings::kSteepestPitch);
    return change > 0.0 ? pitch > osg::DegreesToRadians(highest) : pitch < osg::DegreesToRadians(lowest);
}

void Map3DManipulator::rotateAboutAnchor(double dx, double dy)
{
    const osg::Vec3d anchor = anchorInUse();
    const osg::Vec3d side = (_rotation * _centerRotation) * kUnitX;
    const osg::Matrixd turned =
        getMatrix() * rotationAbout(anchor, dy, side) * rotationAbout(anchor, -dx, upAt(anchor));

    const auto clearance = heightAboveTerrain(turned.getTrans());
    if (!clearance || *clearance > kLeastClearance)
        focusOnTerrainAhead(turned);
}

void Map3DManipulator::rotateAboutCenter(double dx, double dy)
{
    const osg::Vec3d side = _rotation * kUnitX;
    const osg::Vec3d levelSide(side.x(), side.y(), 0.0);
    _rotation = _rotation * osg::Quat(dy, levelSide) * osg::Quat(-dx, kUnitZ);
}

} // namespace osgEarth::Util
