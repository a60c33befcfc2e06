// The anchor, and locking the camera on it.

#include "manipulator/Map3DManipulator.h"

namespace osgEarth::Util {
namespace {

constexpr int kSpaceKeyFliesHome = 0;
constexpr int kSpaceKeyUnbound = 1;

/// How far from the focal point an anchor may lie, in distances of the camera.
constexpr double kAnchorReach = 20.0;

} // namespace

void Map3DManipulator::SetLockMode(bool lock, osg::Vec3d anchor)
{
    _lockMode = lock;
    setRotateAnchor(anchor);
    if (lock)
        LockFoucusDistance();
    else
        UnlockFoucusDistance();
    SetSpaceKeyMode(lock ? kSpaceKeyUnbound : kSpaceKeyFliesHome);
}

void Map3DManipulator::LockFoucusDistance()
{
    if (const auto height = anchorHeight())
        _settings->setTerrainAvoidanceMinimumDistance(*height);
}

void Map3DManipulator::UnlockFoucusDistance()
{
    _settings->setTerrainAvoidanceMinimumDistance(Settings::kUnlockedClearance);
}

void Map3DManipulator::SetSpaceKeyMode(int mode)
{
    _spaceKeyMode = mode;
    _settings->bindKey(_spaceKeyMode == kSpaceKeyUnbound ? ActionType::Null : ActionType::Home,
                       osgGA::GUIEventAdapter::KEY_Space);
}

/// The metres between the anchor and the terrain below it.
std::optional<double> Map3DManipulator::anchorHeight() const
{
    osg::Vec3d foot = _rotateAnchor;
    if (!GetIntersectPt(foot))
        return std::nullopt;
    return (_rotateAnchor - foot).length();
}

/// The focal point stands in for an anchor that was never set, or that the camera has left far behind: the
/// least turn about that would fling the camera across the map.
osg::Vec3d Map3DManipulator::anchorInUse() const
{
    const bool usable =
        _rotateAnchor != osg::Vec3d() && (_rotateAnchor - _center).length() <= kAnchorReach * _distance;
    return usable ? _rotateAnchor : _center;
}

} // namespace osgEarth::Util
