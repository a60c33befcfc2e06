// Fills the masked block of a tile's grid with triangles that reach up to the outlines of the masks.

#include "earth/core/Notify.h"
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

/// The part of a mask that lies in the block. Its points take the place of those of the ring that they meet.
osg::ref_ptr<osgUtil::DelaunayConstraint> createConstraint(const MaskRegion& outline, const Polygon& ring,
                                                           osg::Vec3Array& coverage)
{
    const osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osgUtil::DelaunayConstraint> constraint = new osgUtil::DelaunayConstraint;
    constraint->setVertexArray(vertices);

    const auto cropped = osg::ref_ptr<Polygon>(new Polygon(outline))->crop(&ring);
    for (Symbology::GeometryIterator parts(cropped, false); parts.hasMore();) {
        const Symbology::Geometry& part = *parts.next();
        constraint->addPrimitiveSet(
            new osg::DrawArrays(GL_LINE_LOOP, int(vertices->size()), int(part.size())));
        for (osg::Vec3d point : part) {
            const auto onRing = findPoint(ring, point);
            const bool isOnlyOnRing = onRing != ring.end() && findPoint(outline, point) == outline.end();
            point.z() = isOnlyOnRing ? onRing->z() : heightAlong(outline, point);
            if (const auto twin = findPoint(coverage, point); twin != coverage.end())
                coverage.erase(twin);
            vertices->push_back(point);
        }
    }
    return constraint;
}

} // namespace

void triangulateMasks(CompileData& d)
{
    if (d.masks.empty())
        return;

    const osg::ref_ptr<Polygon> ring = createRing(d);
    const osg::ref_ptr<osg::Vec3Array> points = createCoverage(d);
    const osg::ref_ptr<osgUtil::DelaunayTriangulator> triangulator =
        new osgUtil::DelaunayTriangulator(points);
    std::vector<osg::ref_ptr<osgUtil::DelaunayConstraint>> constraints;
    for (const MaskRegion& outline : d.masks)
        triangulator->addInputConstraint(constraints.emplace_back(createConstraint(outline, *ring, *points)));
    if (!triangulator->triangulate())
        return;
    for (const auto& constraint : constraints)
        triangulator->removeInternalTriangles(constraint);
    if (triangulator->getTriangles()->empty())
        return;

    d.stitch = createMesh(d, "stitchGeom", points->size());
    for (const osg::Vec3& unit : *points) {
        float rawHeight = 0.0f;
        d.model.elevationData.getHeight(unit, d.model.tileLocator, rawHeight, INTERP_TRIANGULATE);
        appendVertex(d, d.stitch, unit, rawHeight);
    }
    d.stitch.geometry->addPrimitiveSet(triangulator->getTriangles());
}

} // namespace osgEarth::Drivers::KQTerrainEngine
