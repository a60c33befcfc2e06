/*
 * Intersects a segment with triangles in double precision, with tolerances scaled to the rounding
 * of float data. The visitor clones the intersector into each local frame. Nodes and drawables
 * whose bounds the segment misses are skipped, and TriangleSearch tests the triangles that a k-d
 * tree or an OSG functor hands it. Clones put their hits into the set of their parent, and with
 * LIMIT_NEAREST the nearest hit so far shortens the segment for the rest of the traversal.
 */
#include "earth/geo/DPLineSegmentIntersector.h"

#include <osg/Geometry>
#include <osg/KdTree>
#include <osg/TriangleFunctor>
#include <osg/TriangleIndexFunctor>

#include <algorithm>
#include <cfloat>
#include <optional>

namespace osgEarth {
namespace {

/// Vertices and bounds are floats. Relative to their size, this is how far rounding may have moved them.
constexpr double kVertexSlack = 2.0 * FLT_EPSILON;
// At 6.4 million metres from the origin this comes to about 6 metres. A bound taken too large only
// costs time, but one taken too small loses hits.
constexpr double kBoundSlack = 8.0 * FLT_EPSILON;

struct Hit
{
    double ratio;
    osg::Vec3d normal;
};

/// The points start + direction * ratio, for ratios from 0 to `reach`.
struct Segment
{
    bool meets(const osg::BoundingSphere& sphere) const
    {
        const osg::Vec3d centre = sphere.center();
        const double ratio = std::clamp((centre - start) * direction / direction.length2(), 0.0, reach);
        const double slack = kBoundSlack * (centre.length() + sphere.radius());
        return (start + direction * ratio - centre).length() <= sphere.radius() + slack;
    }

    bool meets(const osg::BoundingBox& box) const
    {
        const double slack = kBoundSlack * (box.center().length() + box.radius());
        double first = 0.0, last = reach;
        for (int axis = 0; axis < 3; ++axis) {
            const double low = box._min[axis] - slack - start[axis],
                         high = box._max[axis] + slack - start[axis];
            // A segment parallel to these two faces lies between them all along or misses the box.
            // Dividing by zero could give NaN here.
            if (direction[axis] == 0.0) {
                if (low > 0.0 || high < 0.0)
                    return false;
                continue;
            }
            // The box is met where the spans between its three pairs of faces overlap. Leaving
            // slack aside, start 0, direction 10 and faces at 2 and 4 give the span 0.2 to 0.4.
            // With a negative direction the high face is reached first.
            first = std::max(first, (direction[axis] > 0.0 ? low : high) / direction[axis]);
            last = std::min(last, (direction[axis] > 0.0 ? high : low) / direction[axis]);
        }
        return first <= last;
    }

    /// Solves start + direction * ratio = a + u * ab + v * ac by Cramer's rule. A point just outside the
    /// triangle counts when it is within `slack` of it.
    std::optional<Hit> hit(const osg::Vec3d& a, const osg::Vec3d& b, const osg::Vec3d& c, double slack) const
    {
        constexpr double kFarOutside = 0.01;
        const osg::Vec3d ab = b - a, ac = c - a, offset = start - a;
        const osg::Vec3d across = direction ^ ac;
        const double determinant = ab * across;
        const double u = offset * across / determinant;
        // The range is tested in the negative so that NaN, which a segment within the triangle's
        // plane can give, is rejected too. This is a coarse test; the slack is applied below.
        if (!(u >= -kFarOutside && u <= 1.0 + kFarOutside))
            return std::nullopt;

        const osg::Vec3d along = offset ^ ab;
        const double v = direction * along / determinant;
        const double ratio = ac * along / determinant;
        // Clamping u and v gives a point of the triangle, and the distance from there must be
        // within the slack. With ab 100 long, u = 1.0001 and v = 0, that distance is 0.01.
        const double insideU = std::clamp(u, 0.0, 1.0), insideV = std::clamp(v, 0.0, 1.0 - insideU);
        const osg::Vec3d outside = ab * (u - insideU) + ac * (v - insideV);
        if (!(ratio >= 0.0 && ratio <= reach && outside.length2() <= slack * slack))
            return std::nullopt;

        // The side it points to follows from the winding of a, b and c, not from where the segment
        // starts.
        osg::Vec3d normal = ab ^ ac;
        normal.normalize();
        return Hit{ratio, normal};
    }

    osg::Vec3d start;
    osg::Vec3d direction;
    double reach = 1.0;
};

/// Collects the hits on one drawable. Its functions are those that OSG's functors and k-d trees call.
struct TriangleSearch
{
    void operator()(const osg::Vec3d& a, const osg::Vec3d& b, const osg::Vec3d& c)
    {
        if (const std::optional<Hit> hit = segment.hit(a, b, c, slack))
            hits.push_back(*hit);
    }

    void operator()(unsigned a, unsigned b, unsigned c)
    {
        if (std::max({a, b, c}) < preciseVertices->size())
            (*this)((*preciseVertices)[a], (*preciseVertices)[b], (*preciseVertices)[c]);
    }

    bool enter(const osg::BoundingBox& box) const { return segment.meets(box); }
    void leave() {}
    // Points and lines have no surface to hit, but the k-d tree needs these overloads.
    void intersect(const osg::Vec3Array*, int, unsigned) {}
    void intersect(const osg::Vec3Array*, int, unsigned, unsigned) {}
    void intersect(const osg::Vec3Array* vertices, int, unsigned a, unsigned b, unsigned c)
    {
        (*this)((*vertices)[a], (*vertices)[b], (*vertices)[c]);
    }
    void intersect(const osg::Vec3Array* vertices, int primitive, unsigned a, unsigned b, unsigned c,
                   unsigned d)
    {
        // Both halves keep the winding of the quad, so their normals point to the same side.
        intersect(vertices, primitive, a, b, c);
        intersect(vertices, primitive, a, c, d);
    }

    Segment segment;
    double slack = 0.0;
    const osg::Vec3dArray* preciseVertices = nullptr;
    std::vector<Hit> hits;
};

template <typename Functor>
std::vector<Hit> searchWith(const TriangleSearch& search, const osg::Drawable& drawable)
{
    Functor functor;
    // The functor derives from TriangleSearch; assigning that base part hands it the segment, the
    // slack and the vertices.
    static_cast<TriangleSearch&>(functor) = search;
    drawable.accept(functor);
    return std::move(functor.hits);
}

std::vector<Hit> findHits(const Segment& segment, const osg::Drawable& drawable, bool useKdTree)
{
    const osg::BoundingBox& box = drawable.getBoundingBox();
    if (!box.valid() || (drawable.isCullingActive() && !segment.meets(box)))
        return {};

    TriangleSearch search;
    search.segment = segment;
    // This depends on the local frame: a drawable that reaches 1000 metres from its origin gets
    // 0.24 millimetres, one with vertices relative to the earth's centre about 1.5 metres.
    search.slack = kVertexSlack * (box.center().length() + box.radius());
    if (const auto* tree = useKdTree ? dynamic_cast<const osg::KdTree*>(drawable.getShape()) : nullptr) {
        tree->intersect(search, tree->getNode(0));
        return search.hits;
    }
    // osg::TriangleFunctor passes over vertices of double precision.
    if (const osg::Geometry* geometry = drawable.asGeometry())
        search.preciseVertices = dynamic_cast<const osg::Vec3dArray*>(geometry->getVertexArray());
    return search.preciseVertices ? searchWith<osg::TriangleIndexFunctor<TriangleSearch>>(search, drawable)
                                  : searchWith<osg::TriangleFunctor<TriangleSearch>>(search, drawable);
}

} // namespace

DPLineSegmentIntersector::DPLineSegmentIntersector(const osg::Vec3d& start, const osg::Vec3d& end)
    : osgUtil::LineSegmentIntersector(start, end)
{}

osgUtil::Intersector* DPLineSegmentIntersector::clone(osgUtil::IntersectionVisitor& visitor)
{
    const osg::Matrixd toLocal = getTransformation(visitor, _coordinateFrame);
    // An affine matrix keeps the ratios along a segment, so hits found in different local frames
    // can be compared and sorted together.
    auto* local = new DPLineSegmentIntersector(_start * toLocal, _end * toLocal);
    local->_parent = this;
    local->_intersectionLimit = _intersectionLimit;
    return local;
}

// The set is sorted by ratio and shared with the clones, so its first hit limits the search in
// every frame. A hit at ratio 0.3 leaves only the first 30 percent of the segment to search.
double DPLineSegmentIntersector::reach()
{
    return _intersectionLimit == LIMIT_NEAREST && containsIntersections() ? getIntersections().begin()->ratio
                                                                          : 1.0;
}

bool DPLineSegmentIntersector::enter(const osg::Node& node)
{
    if (reachedLimit())
        return false;
    return !node.isCullingActive() || Segment{_start, _end - _start, reach()}.meets(node.getBound());
}

void DPLineSegmentIntersector::intersect(osgUtil::IntersectionVisitor& visitor, osg::Drawable* drawable)
{
    if (reachedLimit())
        return;
    const Segment segment{_start, _end - _start, reach()};
    for (const Hit& hit : findHits(segment, *drawable, visitor.getUseKdTreeWhenAvailable())) {
        Intersection intersection;
        intersection.ratio = hit.ratio;
        intersection.nodePath = visitor.getNodePath();
        intersection.drawable = drawable;
        intersection.matrix = visitor.getModelMatrix();
        intersection.localIntersectionPoint = segment.start + segment.direction * hit.ratio;
        intersection.localIntersectionNormal = hit.normal;
        // The set keeps equal entries, so a segment through a shared edge can give a hit for each
        // of the two triangles.
        insertIntersection(intersection);
    }
}

} // namespace osgEarth
