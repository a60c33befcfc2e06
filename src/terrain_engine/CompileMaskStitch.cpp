// Fills the masked block of a tile's grid with triangles that reach up to the outlines of the masks.

#include "earth/symbology/Geometry.h"
#include "terrain_engine/CompileData.h"

#include <osgUtil/DelaunayTriangulator>

#include <algorithm>
#include <map>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

using Symbology::Geometry;
using Symbology::Polygon;

/// In unit space.
constexpr double kSamePoint = 1e-6;

float rawHeightAt(const CompileData& d, const osg::Vec3d& unit, ElevationInterpolation interpolation)
{
    float height = 0.0f;
    d.model.elevationData.getHeight(unit, d.model.tileLocator, height, interpolation);
    return height;
}

/// The grid points around the block, counter-clockwise.
osg::ref_ptr<Polygon> createRing(const CompileData& d)
{
    const auto [x0, y0, x1, y1] = d.maskedQuads;
    osg::ref_ptr<Polygon> ring = new Polygon;
    for (unsigned x = x0; x < x1; ++x)
        ring->push_back(d.gridPoint(x, y0));
    for (unsigned y = y0; y < y1; ++y)
        ring->push_back(d.gridPoint(x1, y));
    for (unsigned x = x1; x > x0; --x)
        ring->push_back(d.gridPoint(x, y1));
    for (unsigned y = y1; y > y0; --y)
        ring->push_back(d.gridPoint(x0, y));
    return ring;
}

/// The block without holes, three corners to a triangle.
///
/// The outlines are not given as constraints. The triangulator loses its way along those that cross, or that
/// pass close to a point, and then leaves gaps or crashes. Columns and rows are exact in its floats.
Geometry::Points triangulateBlock(const CompileData& d)
{
    const osg::ref_ptr<osg::Vec3Array> coverage = new osg::Vec3Array;
    for (unsigned y = d.maskedQuads.y0; y <= d.maskedQuads.y1; ++y)
        for (unsigned x = d.maskedQuads.x0; x <= d.maskedQuads.x1; ++x)
            coverage->push_back({float(x), float(y), 0.0f});

    Geometry::Points corners;
    const osg::ref_ptr triangulator = new osgUtil::DelaunayTriangulator(coverage);
    if (triangulator->triangulate())
        for (const GLuint index : *triangulator->getTriangles())
            corners.push_back(d.gridPoint((*coverage)[index].x(), (*coverage)[index].y()));
    return corners;
}

osg::ref_ptr<Geometry> cropMasks(const CompileData& d, const Polygon& ring)
{
    Symbology::MultiGeometry::Components outlines;
    for (const MaskRegion& outline : d.masks)
        outlines.emplace_back(new Polygon(outline));
    return osg::ref_ptr(new Symbology::MultiGeometry(std::move(outlines)))->crop(&ring);
}

bool hasCornerAt(const Geometry::Points& corners, const osg::Vec3d& point)
{
    return std::any_of(corners.begin(), corners.end(), [&](const osg::Vec3d& corner) {
        return std::abs(corner.x() - point.x()) <= kSamePoint &&
               std::abs(corner.y() - point.y()) <= kSamePoint;
    });
}

/// Empty unless the outline passes through the point.
std::optional<double> heightAlong(const MaskRegion& outline, const osg::Vec3d& point)
{
    std::optional<double> height;
    double nearest = kSamePoint * kSamePoint;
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

/// The ring stays on the terrain, where its neighbours are, but for the corners that it shares with a mask.
double drawnHeightAt(const CompileData& d, const Polygon& ring, const osg::Vec3d& unit)
{
    for (const MaskRegion& outline : d.masks)
        if (const std::optional<double> onRim = heightAlong(outline, unit))
            if (!hasCornerAt(ring, unit) || hasCornerAt(outline, unit))
                return *onRim;
    return d.scaled(rawHeightAt(d, unit, INTERP_BILINEAR));
}

} // namespace

void triangulateMasks(CompileData& d)
{
    if (d.masks.empty())
        return;

    const osg::ref_ptr<Polygon> ring = createRing(d);
    Geometry::Points corners = triangulateBlock(d);
    if (const osg::ref_ptr<Geometry> holes = cropMasks(d, *ring))
        corners = holes->cutOutOf(corners);
    if (corners.empty())
        return;

    constexpr std::size_t kCornersPerVertex = 3; // fewer than most vertices have
    d.stitch = createMesh(d, "stitchGeom", corners.size() / kCornersPerVertex);
    const osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
    std::map<osg::Vec2f, GLuint> vertexAt;
    for (const osg::Vec3d& unit : corners) {
        const auto [vertex, isNew] = vertexAt.try_emplace(osg::Vec2d(unit.x(), unit.y()), vertexAt.size());
        if (isNew)
            appendVertex(d, d.stitch, {unit.x(), unit.y(), drawnHeightAt(d, *ring, unit)},
                         rawHeightAt(d, unit, INTERP_TRIANGULATE));
        triangles->push_back(vertex->second);
    }
    d.stitch.geometry->addPrimitiveSet(triangles);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
