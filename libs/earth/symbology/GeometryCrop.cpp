/*
 * Clips geometries and cuts them out of triangles by way of GEOS. Points become GEOS shapes in
 * toValidShape(), which repairs them; an operation runs on those shapes; polygonsOf() picks the
 * areas from its result, and toCounterClockwisePoints() turns their outlines back into points.
 * Shapes that own memory are held in Shape or IndexedShape, while plain pointers from polygonsOf()
 * borrow from the shape they were taken from. A null shape counts as one without polygons, so a
 * part that encloses no area simply adds nothing.
 */
#include "earth/symbology/Geometry.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace osgEarth::Symbology {
namespace {

constexpr std::size_t kLeastRingPoints = 3;

/// A context serves one thread at a time.
GEOSContextHandle_t context()
{
    // Created at a thread's first call and released when that thread ends, so callers need no lock
    // and pass no handle around.
    thread_local const std::unique_ptr<GEOSContextHandle_HS, decltype(&GEOS_finish_r)> handle(GEOS_init_r(),
                                                                                              GEOS_finish_r);
    return handle.get();
}

struct DestroyShape
{
    // Uses the context of the thread that destroys the shape, so the deleter has no state to
    // carry.
    void operator()(GEOSGeometry* shape) const { GEOSGeom_destroy_r(context(), shape); }
    void operator()(const GEOSPreparedGeometry* shape) const { GEOSPreparedGeom_destroy_r(context(), shape); }
};
using Shape = std::unique_ptr<GEOSGeometry, DestroyShape>;
using IndexedShape = std::unique_ptr<const GEOSPreparedGeometry, DestroyShape>;

bool canEncloseArea(const Geometry::Points& ring)
{
    // One test covers both coordinates, since a NaN or an infinity in either makes the sum not
    // finite. The height is not tested.
    const auto isFinite = [](const osg::Vec3d& point) { return std::isfinite(point.x() + point.y()); };
    return ring.size() >= kLeastRingPoints && std::all_of(ring.begin(), ring.end(), isFinite);
}

/// The caller owns the result.
GEOSGeometry* toLinearRing(const Geometry::Points& ring)
{
    // GEOS wants the first point repeated at the end, which a Geometry leaves out: a triangle is
    // passed as four points. The ring must not be empty, as front() is read.
    Geometry::Points closed = ring;
    closed.push_back(ring.front());
    // The buffer is read as x, y and z in turn, which is how the vector of points lies in memory.
    GEOSCoordSequence* sequence =
        GEOSCoordSeq_copyFromBuffer_r(context(), closed.front().ptr(), unsigned(closed.size()), true, false);
    return GEOSGeom_createLinearRing_r(context(), sequence);
}

/// An outline that crosses itself is split where it does, as clipping is defined only for valid shapes.
Shape toValidShape(const Geometry& part)
{
    if (!canEncloseArea(part))
        return nullptr;
    std::vector<GEOSGeometry*> holes;
    if (const auto* polygon = dynamic_cast<const Polygon*>(&part))
        for (const auto& hole : polygon->getHoles())
            if (canEncloseArea(*hole))
                holes.push_back(toLinearRing(*hole));
    // The polygon takes ownership of the outline and the hole rings, so they are not destroyed
    // here. The array that lists the holes remains ours.
    const Shape shape(
        GEOSGeom_createPolygon_r(context(), toLinearRing(part), holes.data(), unsigned(holes.size())));
    // The result may be several polygons, or a collection with lines in it, which is why callers
    // go through polygonsOf(). A bow tie, for example, becomes two triangles.
    return Shape(shape ? GEOSMakeValid_r(context(), shape.get()) : nullptr);
}

Geometry::Points toCounterClockwisePoints(const GEOSGeometry* linearRing)
{
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(context(), linearRing);
    // The count includes the repeated closing point, which pop_back() drops below. The ring must
    // not be empty, as front() is taken.
    Geometry::Points points(std::size_t(GEOSGetNumCoordinates_r(context(), linearRing)));
    GEOSCoordSeq_copyToBuffer_r(context(), sequence, points.front().ptr(), true, false);
    points.pop_back();
    // GEOS marks a missing height as NaN, which would spread through later arithmetic.
    for (osg::Vec3d& point : points)
        if (std::isnan(point.z()))
            point.z() = 0.0;

    // Judged on the GEOS sequence, which is still closed, and not on the shortened copy.
    char isCounterClockwise = 0;
    GEOSCoordSeq_isCCW_r(context(), sequence, &isCounterClockwise);
    if (!isCounterClockwise)
        std::reverse(points.begin(), points.end());
    return points;
}

osg::ref_ptr<Polygon> toPolygon(const GEOSGeometry* shape)
{
    osg::ref_ptr<Polygon> polygon =
        new Polygon(toCounterClockwisePoints(GEOSGetExteriorRing_r(context(), shape)));
    // Holes are made counter-clockwise too, just like the outline, so their direction does not
    // tell them apart.
    for (int i = 0; i < GEOSGetNumInteriorRings_r(context(), shape); ++i)
        polygon->addHole(new Ring(toCounterClockwisePoints(GEOSGetInteriorRingN_r(context(), shape, i))));
    return polygon;
}

/// Leaves out the points and lines of a shape.
std::vector<const GEOSGeometry*> polygonsOf(const GEOSGeometry* shape)
{
    // The polygons returned belong to the shape, which has to outlive them. Null gives an empty
    // list, as does a shape without area.
    if (!shape || GEOSisEmpty_r(context(), shape))
        return {};
    const int type = GEOSGeomTypeId_r(context(), shape);
    if (type == GEOS_POLYGON)
        return {shape};

    // Collections can be nested, so each member is searched in turn; a multipolygon inside a
    // collection yields its polygons one by one.
    std::vector<const GEOSGeometry*> polygons;
    if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION)
        for (int i = 0; i < GEOSGetNumGeometries_r(context(), shape); ++i)
            for (const GEOSGeometry* polygon : polygonsOf(GEOSGetGeometryN_r(context(), shape, i)))
                polygons.push_back(polygon);
    return polygons;
}

void addSharedPolygons(const Shape& a, const Shape& b, MultiGeometry::Components& pieces)
{
    // Polygons are intersected pair by pair because a repaired shape may be a mixed collection,
    // which GEOS overlays do not generally take. Two polygons that only touch share a line or a
    // point, and add no piece.
    for (const GEOSGeometry* ofA : polygonsOf(a.get()))
        for (const GEOSGeometry* ofB : polygonsOf(b.get())) {
            const Shape shared(GEOSIntersection_r(context(), ofA, ofB));
            for (const GEOSGeometry* polygon : polygonsOf(shared.get()))
                pieces.emplace_back(toPolygon(polygon));
        }
}

// Merges the parts into one area, so that overlapping ones count once. Holes are not visited as
// parts, or they would be filled in again; toValidShape() has already taken them out of their
// polygon.
Shape unite(const Geometry& geometry)
{
    std::vector<GEOSGeometry*> polygons;
    for (GeometryIterator parts(&geometry, false); parts.hasMore();) {
        const Shape part = toValidShape(*parts.next());
        // Cloned because the collection below takes ownership of its members, while the originals
        // go away with `part`.
        for (const GEOSGeometry* polygon : polygonsOf(part.get()))
            polygons.push_back(GEOSGeom_clone_r(context(), polygon));
    }
    const Shape all(GEOSGeom_createCollection_r(context(), GEOS_GEOMETRYCOLLECTION, polygons.data(),
                                                unsigned(polygons.size())));
    return Shape(GEOSUnaryUnion_r(context(), all.get()));
}

double areaOf(const GEOSGeometry* shape)
{
    double area = 0.0;
    GEOSArea_r(context(), shape, &area);
    return area;
}

// Appends what is left of one triangle. The limit on area is relative, so it works alike in
// degrees and in metres: from a triangle of area 500, pieces of up to 5e-7 are dropped.
void addTrianglesOutside(const Shape& hole, const Shape& whole, Geometry::Points& triangles)
{
    // Rounding leaves such slivers where a side of the one lies along a side of the other.
    const double negligibleArea = areaOf(whole.get()) * 1e-9;
    const Shape rest(GEOSDifference_r(context(), whole.get(), hole.get()));
    for (const GEOSGeometry* piece : polygonsOf(rest.get())) {
        // The remainder may be concave or have holes. A constrained triangulation keeps its sides
        // as edges, so no triangle reaches into the part cut out.
        const Shape mesh(GEOSConstrainedDelaunayTriangulation_r(context(), piece));
        for (const GEOSGeometry* triangle : polygonsOf(mesh.get()))
            if (areaOf(triangle) > negligibleArea)
                for (const osg::Vec3d& corner :
                     toCounterClockwisePoints(GEOSGetExteriorRing_r(context(), triangle)))
                    triangles.push_back(corner);
    }
}

} // namespace

osg::ref_ptr<Geometry> Geometry::crop(const Polygon* window) const
{
    // Without a window the shape is null, no piece is found, and the result is null.
    const Shape windowShape = window ? toValidShape(*window) : nullptr;
    MultiGeometry::Components pieces;
    for (GeometryIterator parts(this, false); parts.hasMore();)
        addSharedPolygons(toValidShape(*parts.next()), windowShape, pieces);

    if (pieces.empty())
        return nullptr;
    if (pieces.size() == 1)
        return pieces.front();
    return new MultiGeometry(std::move(pieces));
}

Geometry::Points Geometry::cutOutOf(const Points& triangles) const
{
    // Null means that the union failed, and the triangles are then returned as they came.
    const Shape hole = unite(*this);
    if (!hole)
        return triangles;

    // The index refers to `hole` without owning it. Being declared later, it is destroyed first.
    // It pays off because the same area is tested against each triangle.
    const IndexedShape index(GEOSPrepare_r(context(), hole.get()));
    Points left;
    // Corners left over at the end are ignored: of seven points, the first six make two triangles.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Points corners = {triangles[i], triangles[i + 1], triangles[i + 2]};
        const Shape triangle(GEOSGeom_createPolygon_r(context(), toLinearRing(corners), nullptr, 0));
        // A triangle clear of the area is copied unchanged, and one strictly inside it is dropped;
        // only the others need the costly difference. One that lies inside but touches the border
        // is cut as well, and leaves nothing.
        if (!GEOSPreparedIntersects_r(context(), index.get(), triangle.get()))
            left.insert(left.end(), corners.begin(), corners.end());
        else if (!GEOSPreparedContainsProperly_r(context(), index.get(), triangle.get()))
            addTrianglesOutside(hole, triangle, left);
    }
    return left;
}

} // namespace osgEarth::Symbology
