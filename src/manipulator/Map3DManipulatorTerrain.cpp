// Finding the terrain, and keeping above it.

#include "earth/geo/DPLineSegmentIntersector.h"
#include "earth/geo/GeoMath.h"
#include "earth/terrain/MapNode.h"
#include "manipulator/CameraGeometry.h"
#include "manipulator/Map3DManipulator.h"

#include <algorithm>

namespace osgEarth::Util {
namespace {

using namespace CameraGeometry;

/// The metres above and below a point within which terrain is looked for.
constexpr double kVerticalReach = 1e6;

/// Metres: deeper than any ground lies under the ellipsoid.
constexpr double kBelowAnyGround = 12000.0;

/// The point of a segment that is nearest to the earth's centre.
osg::Vec3d lowestOf(const osg::Vec3d& start, const osg::Vec3d& end)
{
    const osg::Vec3d along = end - start;
    const double share =
        along.length2() > 0.0 ? std::clamp(-(start * along) / along.length2(), 0.0, 1.0) : 0.0;
    return start + along * share;
}

} // namespace

/// A line of sight from under the ground goes on through the earth, and meets the terrain again on its far
/// side. No such point is what an eye sees.
bool Map3DManipulator::isThroughTheEarth(const osg::Vec3d& eye, const osg::Vec3d& hit) const
{
    GeoPoint lowest;
    return isGeographic() && lowest.fromWorld(_srs, lowestOf(eye, hit)) && lowest.z() < -kBelowAnyGround;
}

bool Map3DManipulator::intersect(const osg::Vec3d& start, const osg::Vec3d& end, osg::Vec3d& point,
                                 osg::Vec3d& normal) const
{
    osg::ref_ptr<MapNode> mapNode;
    if (!_mapNode.lock(mapNode) || !mapNode->getTerrainEngine() || !isFinite(end - start) || start == end)
        return false;

    const osg::ref_ptr<DPLineSegmentIntersector> intersector = new DPLineSegmentIntersector(start, end);
    intersector->setIntersectionLimit(osgUtil::Intersector::LIMIT_NEAREST);
    osgUtil::IntersectionVisitor visitor(intersector);
    visitor.setTraversalMask(getIntersectTraversalMask());
    mapNode->getTerrainEngine()->accept(visitor);
    if (!intersector->containsIntersections())
        return false;

    const auto& first = *intersector->getIntersections().begin();
    point = first.getWorldIntersectPoint();
    normal = first.getWorldIntersectNormal();
    return true;
}

std::optional<osg::Vec3d> Map3DManipulator::terrainBetween(const osg::Vec3d& start,
                                                           const osg::Vec3d& end) const
{
    osg::Vec3d point, normal;
    if (!intersect(start, end, point, normal))
        return std::nullopt;
    return point;
}

std::optional<osg::Vec3d> Map3DManipulator::terrainAlong(const osg::Vec3d& start,
                                                         const osg::Vec3d& direction) const
{
    const auto hit = terrainBetween(start, start + unit(direction) * reachAcrossScene(start));
    if (hit && isThroughTheEarth(start, *hit))
        return std::nullopt;
    return hit;
}

/// The topmost terrain within reach above or below a point.
std::optional<osg::Vec3d> Map3DManipulator::terrainAtVertical(const osg::Vec3d& point, double reach) const
{
    const osg::Vec3d up = upAt(point) * reach;
    return terrainBetween(point + up, point - up);
}

/// The terrain on a line of sight, unless that lies beyond the horizon.
std::optional<osg::Vec3d> Map3DManipulator::terrainSeenFrom(const osg::Vec3d& eye,
                                                            const osg::Vec3d& direction) const
{
    const auto hit = terrainAlong(eye, direction);
    if (hit && isGeographic() && !GeoMath::isPointVisible(eye, *hit, _centerHeight))
        return std::nullopt;
    return hit;
}

/// The terrain under the pointer, as the camera stands now.
std::optional<osg::Vec3d> Map3DManipulator::terrainUnder(const osgGA::GUIEventAdapter& event) const
{
    if (!_viewer.valid())
        return std::nullopt;
    // The viewer fetches the matrix once a frame, and earlier events of this frame may have moved the camera.
    _viewer->getCamera()->setViewMatrix(getInverseMatrix());

    osg::Vec3d point;
    if (!screenToWorld(event.getX(), event.getY(), _viewer.get(), point))
        return std::nullopt;
    return point;
}

/// Negative below it; empty where there is no terrain.
std::optional<double> Map3DManipulator::heightAboveTerrain(const osg::Vec3d& point) const
{
    if (!_srs)
        return std::nullopt;
    const osg::EllipsoidModel& earth = *_srs->getEllipsoid();
    const auto ground = terrainAtVertical(point, std::min(earth.getRadiusEquator(), earth.getRadiusPolar()));
    if (!ground)
        return std::nullopt;
    return (point - *ground) * upAt(point);
}

/// A distance within which the whole scene lies.
double Map3DManipulator::reachAcrossScene(const osg::Vec3d& from) const
{
    if (!_node.valid())
        return 0.0;
    const osg::BoundingSphere& bound = _node->getBound();
    return (from - bound.center()).length() + bound.radius();
}

bool Map3DManipulator::screenToWorld(float x, float y, osg::View* view, osg::Vec3d& point) const
{
    const Terrain* terrain = _mapNode.valid() ? _mapNode->getTerrain() : nullptr;
    if (!terrain || !terrain->getWorldCoordsUnderMouse(view, x, y, point) ||
        (!isGeographic() && point.z() < 0.0))
        return false;
    const osg::Camera* lens = view ? view->getCamera() : nullptr;
    return !lens || !isThroughTheEarth(lens->getInverseViewMatrix().getTrans(), point);
}

bool Map3DManipulator::GetIntersectPt(osg::Vec3d& point) const
{
    const auto ground = terrainAtVertical(point, kVerticalReach);
    point = ground.value_or(point);
    return ground.has_value();
}

bool Map3DManipulator::IntersectLookVector(osg::Matrixd viewMatrix, osg::Vec3d& eye, osg::Vec3d& center,
                                           osg::Vec3d& up) const
{
    if (!_mapNode.valid() || !_mapNode->getTerrainEngine())
        return false;
    const osg::Matrixd camera = osg::Matrixd::inverse(viewMatrix);
    eye = camera.getTrans();
    up = axisOf(camera, 1);
    const auto hit = terrainSeenFrom(eye, lookOf(camera));
    center = hit.value_or(eye + lookOf(camera));
    return hit.has_value();
}

bool Map3DManipulator::intersectLookVector(osg::Vec3d& eye, osg::Vec3d& target, osg::Vec3d& up) const
{
    if (!_mapNode.valid() || !_mapNode->getTerrainEngine())
        return false;
    if (IntersectLookVector(getInverseMatrix(), eye, target, up))
        return true;

    const osg::Vec3d look = lookOf(getMatrix());
    const auto hit =
        isGeographic() ? sphereAhead(eye, look, _centerHeight) : planeAhead(eye, look, {}, kUnitZ);
    target = hit.value_or(target);
    return hit.has_value();
}

void Map3DManipulator::collisionDetect()
{
    if (!_settings->getTerrainAvoidanceEnabled())
        return;
    const osg::Matrixd camera = getMatrix();
    const osg::Vec3d eye = camera.getTrans();
    const double leastHeight = _settings->getTerrainAvoidanceMinimumDistance();
    const double lift = leastHeight - heightAboveTerrain(eye).value_or(leastHeight);
    if (!(lift > 0.0))
        return;

    // The camera tilts about its own x axis, which holds the heading even when it looks straight down.
    const osg::Vec3d center = _center;
    const osg::Vec3d look = lookOf(camera) * _distance - upAt(eye) * lift;
    lookAtRaw(center - look, center, axisOf(camera, 0) ^ look);
}

} // namespace osgEarth::Util
