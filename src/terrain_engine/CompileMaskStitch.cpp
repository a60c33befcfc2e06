// Fills the masked block of a tile's grid with triangles that reach up to the outlines of the masks.

#include "earth/symbology/Geometry.h"
#include "terrain_engine/CompileData.h"

#include <osgUtil/DelaunayTriangulator>

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

using Symbology::Polygon;

/// In unit space.
constexpr double kSamePoint = 1e-6;

osg::Vec3d pointOnTerrain(const CompileData& d, unsigned column, unsigned row)
{
    osg::Vec3d unit = d.gridPoint(column, row);
    float height = 0.0f;
    d.model.elevationData.getHeight(unit, d.model.tileLocator, height, INTERP_BILINEAR);
    unit.z() = d.scaled(height);
    return unit;
}

/// The grid points around the block, counter-clockwise.
osg::ref_ptr<Polygon> createRing(const CompileData& d)
{
    const auto [x0, y0, x1, y1] = d.maskedQuads;
    osg::ref_ptr<Polygon> ring = new Polygon;
    for (unsigned x = x0; x < x1; ++x)
        ring->push_back(pointOnTerrain(d, x, y0));
    for (unsigned y = y0; y < y1; ++y)
        ring->push_back(pointOnTerrain(d, x1, y));
    for (unsigned x = x1; x > x0; --x)
        ring->push_back(pointOnTerrain(d, x, y1));
    for (unsigned y = y1; y > y0; --y)
        ring->push_back(pointOnTerrain(d, x0, y));
    return ring;
}

osg::ref_ptr<osg::Vec3Array> createCoverage(const CompileData& d)
{
    osg::ref_ptr<osg::Vec3Array> coverage = new osg::Vec3Array;
    for (unsigned y = d.maskedQuads.y0; y <= d.maskedQuads.y1; ++y)
        for (unsigned x = d.maskedQuads.x0; x <= d.maskedQuads.x1; ++x)
            coverage->push_back(pointOnTerrain(d, x, y));
    return coverage;
}

template <typename Points>
auto findPoint(Points& points, const osg::Vec3d& wanted)
{
    return std::find_if(points.begin(), points.end(), [&](const auto& point) {
        return std::abs(point.x() - wanted.x()) <= kSamePoint &&
               std::abs(point.y() - wanted.y()) <= kSamePoint;
    });
}

/// The height of the outline where it passes nearest to the point.
double heightAlong(const MaskRegion& outline, const osg::Vec3d& point)
{
    double nearest = DBL_MAX, height = point.z();
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const osg::Vec3d& from = outline[i];
        const osg::Vec3d rise = outline[(i + 1) % outline.size()] - from;
        const osg::Vec2d along(rise.x(), rise.y()), toPoint(point.x() - from.x(), point.y() - from.y());
        if (along.length2() == 0.0)
            continue;
        const double share = std::clamp(toPoint * along / along.length2(), 0.0, 1.0);
        if (const double distance = (toPoint - along * share).length2(); distance < nearest) {
            nearest = distance;
            height = from.z() + share * rise.z();
        }
    }
    return height;
}

/// The triangulator loses its way along a constraint that passes many of its points.
MaskRegion withShortSides(const MaskRegion& outline, double longest)
{
    MaskRegion points;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const osg::Vec3d side = outline[(i + 1) % outline.size()] - outline[i];
        const int pieces = int(std::ceil(std::hypot(side.x(), side.y()) / longest - kSamePoint));
        for (int piece = 0; piece < pieces; ++piece)
            points.push_back(outline[i] + side * (double(piece) / pieces));
    }
    return points;
}

/// The parts of the masks that lie in the block, with heights.
std::vector<MaskRegion> cropMasks(const CompileData& d)
{
    const osg::ref_ptr<Polygon> ring = createRing(d);
    const double gridSpacing = 1.0 / (std::max(d.columns, d.rows) - 1);
    std::vector<MaskRegion> holes;
    for (const MaskRegion& outline : d.masks) {
        const auto cropped = osg::ref_ptr(new Polygon(outline))->crop(ring);
        for (Symbology::GeometryIterator parts(cropped, false); parts.hasMore();) {
            MaskRegion hole = *parts.next();
            for (osg::Vec3d& point : hole) {
                const auto onRing = findPoint(*ring, point);
                const bool isOnlyOnRing = onRing != ring->end() && findPoint(outline, point) == outline.end();
                point.z() = isOnlyOnRing ? onRing->z() : heightAlong(outline, point);
            }
            holes.push_back(withShortSides(hole, gridSpacing));
        }
    }
    return holes;
}

/// Its points take the place of those of the coverage that they meet.
osg::ref_ptr<osgUtil::DelaunayConstraint> createConstraint(const MaskRegion& hole, osg::Vec3Array& coverage)
{
    for (const osg::Vec3d& point : hole)
        if (const auto twin = findPoint(coverage, point); twin != coverage.end())
            coverage.erase(twin);

    osg::ref_ptr<osgUtil::DelaunayConstraint> constraint = new osgUtil::DelaunayConstraint;
    constraint->setVertexArray(new osg::Vec3Array(hole.begin(), hole.end()));
    constraint->addPrimitiveSet(new osg::DrawArrays(GL_LINE_LOOP, 0, int(hole.size())));
    return constraint;
}

/// By the parity of the sides that a ray to the east crosses.
bool encloses(const MaskRegion& outline, const osg::Vec3d& point)
{
    bool isInside = false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const osg::Vec3d from = outline[i] - point, to = outline[(i + 1) % outline.size()] - point;
        if ((from.y() > 0.0) != (to.y() > 0.0) && ((from ^ to).z() > 0.0) == (to.y() > 0.0))
            isInside = !isInside;
    }
    return isInside;
}

/// Not the triangulator's removeInternalTriangles(), which leaves thin triangles standing in the hole.
osg::ref_ptr<osg::DrawElementsUInt> trianglesOutside(const std::vector<MaskRegion>& holes,
                                                     const osg::Vec3Array& points,
                                                     const osg::DrawElementsUInt& all)
{
    osg::ref_ptr<osg::DrawElementsUInt> outside = new osg::DrawElementsUInt(GL_TRIANGLES);
    for (std::size_t i = 0; i + 2 < all.size(); i += 3) {
        const osg::Vec3d centre =
            (osg::Vec3d(points[all[i]]) + points[all[i + 1]] + points[all[i + 2]]) / 3.0;
        const auto hidesIt = [&centre](const MaskRegion& outline) { return encloses(outline, centre); };
        if (std::none_of(holes.begin(), holes.end(), hidesIt))
            outside->asVector().insert(outside->end(), {all[i], all[i + 1], all[i + 2]});
    }
    return outside;
}

} // namespace

void triangulateMasks(CompileData& d)
{
    if (d.masks.empty())
        return;

    const std::vector<MaskRegion> holes = cropMasks(d);
    const osg::ref_ptr<osg::Vec3Array> points = createCoverage(d);
    const osg::ref_ptr triangulator = new osgUtil::DelaunayTriangulator(points);
    for (const MaskRegion& hole : holes)
        triangulator->addInputConstraint(createConstraint(hole, *points));
    if (!triangulator->triangulate())
        return;
    const auto triangles = trianglesOutside(holes, *points, *triangulator->getTriangles());
    if (triangles->empty())
        return;

    d.stitch = createMesh(d, "stitchGeom", points->size());
    for (const osg::Vec3& unit : *points) {
        float rawHeight = 0.0f;
        d.model.elevationData.getHeight(unit, d.model.tileLocator, rawHeight, INTERP_TRIANGULATE);
        appendVertex(d, d.stitch, unit, rawHeight);
    }
    d.stitch.geometry->addPrimitiveSet(triangles);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
