/*
 * Tests a box against the planes of the current view frustum. Each undecided plane is taken into
 * the box's frame, and the first that has the whole box behind it settles the answer.
 */
#include "terrain_engine/BoxCulling.h"

#include "earth/core/NodeUtils.h"

#include <osgUtil/CullVisitor>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

bool isBehind(const osg::Plane& plane, const osg::BoundingBox& box, const osg::Matrixd& matrix)
{
    const osg::Vec3d normal = osg::Matrixd::transform3x3(matrix, plane.getNormal());
    double distanceOfForemostCorner = plane.distance(matrix.getTrans());
    // On each axis the larger product belongs to the corner furthest along the normal: with a
    // normal of -2 and a box from 1 to 3, the products are -2 and -6, so the minimum side counts.
    for (int axis = 0; axis < 3; ++axis)
        distanceOfForemostCorner += std::max(normal[axis] * box._min[axis], normal[axis] * box._max[axis]);
    return distanceOfForemostCorner < 0.0;
}

} // namespace

bool isBoxCulled(osg::NodeVisitor& visitor, const osg::BoundingBox& box, const osg::Matrixd& matrix)
{
    osgUtil::CullVisitor* cull = Culling::asCullVisitor(visitor);
    if (!cull || !box.valid())
        return false;
    const osg::CullingSet& view = cull->getCurrentCullingSet();
    if (!(view.getCullingMask() & osg::CullingSet::VIEW_FRUSTUM_CULLING))
        return false;

    // A bit is clear when the parent node lies wholly inside that plane.
    osg::Polytope::ClippingMask undecided = view.getFrustum().getCurrentMask();
    for (const osg::Plane& plane : view.getFrustum().getPlaneList()) {
        if ((undecided & 1u) && isBehind(plane, box, matrix))
            return true;
        // The lowest bit belongs to the plane at hand, so the mask shifts for skipped planes too.
        undecided >>= 1;
    }
    // A box beyond a corner of the frustum may lie behind no single plane, and is then kept.
    return false;
}

} // namespace osgEarth::Drivers::KQTerrainEngine
