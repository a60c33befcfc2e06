#include "globeview/NearPlaneFloor.h"

#include "manipulator/Map3DManipulator.h"

#include <osgUtil/CullVisitor>

#include <algorithm>

using osgEarth::Util::Map3DManipulator;

namespace {

/// With 24 bits, depth is then finer than a pixel for the first ten kilometres.
constexpr double kHighestFloorMetres = 1.0;

/// The floor sinks as the eye closes in on what the user looks at, so that is never cut open.
constexpr double kFloorPerMetreOfDistance = 0.01;

double floorFor(const Map3DManipulator& camera)
{
    const double toAnchor = (camera.getMatrix().getTrans() - camera.getRotateAnchor()).length();
    return std::min(kHighestFloorMetres, std::min(camera.getDistance(), toAnchor) * kFloorPerMetreOfDistance);
}

} // namespace

NearPlaneFloor::NearPlaneFloor(Map3DManipulator* camera) : _camera(camera) {}

void NearPlaneFloor::operator()(osg::Node* node, osg::NodeVisitor* visitor)
{
    traverse(node, visitor);

    osgUtil::CullVisitor* cull = visitor->asCullVisitor();
    osg::ref_ptr<Map3DManipulator> camera;
    if (!cull || !_camera.lock(camera))
        return;

    const bool isPerspective = (*cull->getProjectionMatrix())(3, 3) == 0.0;
    const double floor = floorFor(*camera);
    if (isPerspective && cull->getCalculatedNearPlane() < floor && cull->getCalculatedFarPlane() > floor)
        cull->setCalculatedNearPlane(floor);
}
