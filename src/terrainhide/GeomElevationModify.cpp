/*
 * Finds out whether a scene graph draws a triangle inside a region bounded by planes. The
 * constructor turns the sides of a feature's ring into inward-facing planes. intersectsNode()
 * sends a visitor down the node, which brings the planes into a drawable's own space and clips its
 * triangles by one plane after another. If something is left of a triangle, the answer is yes, and
 * later triangles are skipped.
 */
#include "terrainhide/GeomElevationModify.h"

#include "earth/terrain/MapNode.h"

#include <osg/Transform>
#include <osg/TriangleFunctor>

#include <algorithm>

namespace {

using Planes = osg::Polytope::PlaneList;
using Outline = std::vector<osg::Vec3d>;

/// The part of a convex outline that lies on the inner side of a plane.
void clip(const Outline& outline, const osg::Plane& plane, Outline& inside)
{
    inside.clear();
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const osg::Vec3d& from = outline[i];
        const osg::Vec3d& to = outline[(i + 1) % outline.size()];
        const double fromDepth = plane.distance(from), toDepth = plane.distance(to);
        if (fromDepth >= 0.0)
            inside.push_back(from);
        // The ends lie on different sides, so the divisor cannot be zero. Depths 3 and -1 give 3 /
        // 4: three quarters of the way along.
        if ((fromDepth >= 0.0) != (toDepth >= 0.0))
            inside.push_back(from + (to - from) * (fromDepth / (fromDepth - toDepth)));
    }
}

/// osg::Polytope and its intersector keep their planes in a 32-bit mask, and ignore any beyond that.
struct TriangleTest
{
    void operator()(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c)
    {
        if (found)
            return;
        outline = {a, b, c};
        for (auto plane = planes.begin(); plane != planes.end() && !outline.empty(); ++plane) {
            clip(outline, *plane, scratch);
            outline.swap(scratch);
        }
        found = !outline.empty();
    }

    Planes planes;
    Outline outline, scratch;
    bool found = false;
};

class RegionTest : public osg::NodeVisitor
{
public:
    explicit RegionTest(const Planes& planes) : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), _planes(planes)
    {
        // Nodes that their mask switches off are searched too.
        setNodeMaskOverride(~0u);
    }

    bool found() const { return _triangles.found; }

    using osg::NodeVisitor::apply;
    void apply(osg::Drawable& drawable) override
    {
        const osg::Matrixd localToWorld = osg::computeLocalToWorld(getNodePath());
        _triangles.planes = _planes;
        for (osg::Plane& plane : _triangles.planes) {
            // Taking a plane from world to local needs the inverse of that change, which is
            // localToWorld itself.
            plane.transformProvidingInverse(localToWorld);
            if (plane.intersect(drawable.getBound()) < 0)
                return;
        }
        drawable.accept(_triangles);
    }

private:
    const Planes& _planes;
    osg::TriangleFunctor<TriangleTest> _triangles;
};

} // namespace

GeomElevationModify::GeomElevationModify(const osgEarth::MapNode* mapNode,
                                         const osgEarth::Features::Feature* feature)
{
    Outline ring;
    for (const osg::Vec3d& point : *feature->getGeometry())
        if (!osgEarth::GeoPoint(mapNode->getMapSRS(), point).toWorld(ring.emplace_back()))
            return;

    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        // With ring[i] as up, the plane passes through the globe's centre. On a flat map an edge
        // (1, 0, 0) gives (0, 1, 0), its left side, which is inside a counter-clockwise ring.
        // Repeated points give no plane.
        const osg::Vec3d up = mapNode->isGeocentric() ? ring[i] : osg::Vec3d(0, 0, 1);
        if (osg::Vec3d inwards = up ^ (ring[i + 1] - ring[i]); inwards.normalize() > 0.0)
            _planes.emplace_back(inwards, ring[i]);
    }
}

bool GeomElevationModify::intersectsNode(osg::Node* node) const
{
    // Without planes nothing would be clipped away, and any triangle would count as inside.
    if (!node || _planes.empty())
        return false;
    RegionTest test(_planes);
    node->accept(test);
    return test.found();
}
