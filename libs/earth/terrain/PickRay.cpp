#include "earth/terrain/PickRay.h"

#include "earth/geo/DPLineSegmentIntersector.h"

#include <osgUtil/IntersectionVisitor>
#include <osgViewer/View>

namespace osgEarth {
namespace {

/// No point of a map, round or flat, is farther from the origin of its world.
constexpr double kWorldRadiusMetres = 1e8;

/// From window coordinates to those that run from -1 to 1 across the camera's picture.
osg::Vec2d toDevice(const osg::Camera& camera, float x, float y)
{
    const osg::Viewport* viewport = camera.getViewport();
    if (!viewport)
        return {x, y};
    return {2.0 * (x - viewport->x()) / viewport->width() - 1.0,
            2.0 * (y - viewport->y()) / viewport->height() - 1.0};
}

std::optional<PickRay> rayThrough(const osg::Camera& camera, const osg::Vec2d& device)
{
    // Inverted apart: at the scale of the earth, the inverse of their product loses too many digits.
    osg::Matrixd deviceToEye;
    osg::Matrixd eyeToWorld;
    if (!deviceToEye.invert(camera.getProjectionMatrix()) || !eyeToWorld.invert(camera.getViewMatrix()))
        return std::nullopt;

    // The second point is not on the far plane, which may lie at infinity.
    const osg::Vec3d onNearPlane = osg::Vec3d(device.x(), device.y(), -1.0) * deviceToEye;
    const osg::Vec3d ahead = osg::Vec3d(device.x(), device.y(), 0.0) * deviceToEye - onNearPlane;
    // The near plane of an orthographic camera may lie behind its eye, and what is between them is seen.
    const osg::Vec3d from = onNearPlane - ahead * (std::min(onNearPlane.z(), 0.0) / ahead.z());

    const osg::Vec3d start = from * eyeToWorld;
    osg::Vec3d direction = osg::Matrixd::transform3x3(ahead, eyeToWorld);
    direction.normalize();
    const osg::Vec3d end = start + direction * (start.length() + kWorldRadiusMetres);
    if (!std::isfinite(end.length2()))
        return std::nullopt;
    return PickRay{start, end};
}

} // namespace

std::optional<PickRay> PickRay::under(osg::View* view, float x, float y)
{
    const auto* viewerView = dynamic_cast<const osgViewer::View*>(view);
    if (!viewerView || !viewerView->getCamera())
        return std::nullopt;

    float localX = x;
    float localY = y;
    if (const osg::Camera* camera = viewerView->getCameraContainingPosition(x, y, localX, localY))
        return rayThrough(*camera, toDevice(*camera, localX, localY));
    return rayThrough(*viewerView->getCamera(), toDevice(*viewerView->getCamera(), x, y));
}

std::optional<osg::Vec3d> PickRay::firstHit(osg::Node& node) const
{
    const osg::ref_ptr<DPLineSegmentIntersector> intersector = new DPLineSegmentIntersector(start, end);
    intersector->setIntersectionLimit(osgUtil::Intersector::LIMIT_NEAREST);
    osgUtil::IntersectionVisitor visitor(intersector);
    node.accept(visitor);
    if (!intersector->containsIntersections())
        return std::nullopt;
    return intersector->getFirstIntersection().getWorldIntersectPoint();
}

} // namespace osgEarth
