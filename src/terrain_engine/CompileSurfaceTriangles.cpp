/*
 * Joins the vertices of a tile's grid into triangles and, for a tile with a height field and no
 * normal map, derives the normals from those triangles. triangulateSurface() needs positions,
 * heights, up vectors and the vertex index to be in place already. A grid cell becomes a Quad,
 * splitOf() picks its diagonal, and addFaceNormals() sums the face normals at its vertices. With
 * normalizeEdges, the neighbours' quads join the sums along the edges, and only then are the sums
 * brought to unit length.
 */
#include "terrain_engine/CompileData.h"

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

// A corner may have a position and height but no vertex, as those beyond the tile's edge do. It
// then shapes the face normals without receiving any.
struct Corner
{
    int vertex = CompileData::kNoVertex;
    osg::Vec3 position;
    float height = 0.0f;
};

// Stands in the order in which quadAt() lists the corners, so that a name serves as the index into
// a Quad. Change both together.
enum CornerName
{
    SW,
    SE,
    NW,
    NE
};

using Quad = std::array<Corner, 4>;
/// Counter-clockwise, seen from above.
using Triangle = std::array<CornerName, 3>;
using Split = std::array<Triangle, 2>;

const Split& splitOf(const Quad& quad, bool optimizeDiagonals)
{
    static constexpr Split kNorthWestToSouthEast = {{{NW, SW, SE}, {NW, SE, NE}}};
    static constexpr Split kSouthWestToNorthEast = {{{NW, SW, NE}, {SW, SE, NE}}};
    // The cut follows the diagonal whose ends differ less in height, and a tie goes to NW-SE. With
    // NW 10, SE 12, SW 0 and NE 30, the differences are 2 and 30, so the quad is cut from NW to
    // SE.
    const bool isMoreLevel =
        std::abs(quad[NW].height - quad[SE].height) <= std::abs(quad[SW].height - quad[NE].height);
    return optimizeDiagonals && isMoreLevel ? kNorthWestToSouthEast : kSouthWestToNorthEast;
}

/// The normals are not unit vectors, so that larger triangles weigh more.
void addFaceNormals(osg::Vec3Array& normals, const Quad& quad, const Split& split)
{
    for (const Triangle& triangle : split) {
        const osg::Vec3& origin = quad[triangle[0]].position;
        // The cross product is twice as long as the triangle's area, which gives the weighting.
        // Its direction relies on the counter-clockwise order of the corners.
        const osg::Vec3 normal =
            (quad[triangle[1]].position - origin) ^ (quad[triangle[2]].position - origin);
        for (const CornerName corner : triangle)
            if (quad[corner].vertex != CompileData::kNoVertex)
                normals[quad[corner].vertex] += normal;
    }
}

/// The quad whose corners `cornerAt(column, row)` gives, from the one at (i, j) onwards.
template <typename CornerAt>
Quad quadAt(const CompileData& d, int i, int j, const CornerAt& cornerAt)
{
    // A locator that mirrors unit space would turn the triangles over.
    const int south = d.model.tileLocator->orientationOpenGL() ? j : j + 1;
    // Picks the other one of rows j and j + 1: for j = 4 and south = 5, 2 * 4 + 1 - 5 gives 4.
    const int north = 2 * j + 1 - south;
    return {cornerAt(i, south), cornerAt(i + 1, south), cornerAt(i, north), cornerAt(i + 1, north)};
}

int countVertices(const Quad& quad)
{
    const auto isVertex = [](const Corner& corner) { return corner.vertex != CompileData::kNoVertex; };
    return int(std::count_if(quad.begin(), quad.end(), isVertex));
}

osg::ref_ptr<osg::DrawElements> newElementSet(const CompileData& d)
{
    const GLenum mode = *d.options.gpuTessellation() ? GL_PATCHES : GL_TRIANGLES;
    osg::ref_ptr<osg::DrawElements> elements;
    if (d.wideIndices)
        elements = new osg::DrawElementsUInt(mode);
    else
        elements = new osg::DrawElementsUShort(mode);
    elements->setName("TMC");
    constexpr unsigned kIndicesPerQuad = 6;
    // Room for two triangles per grid cell and per budgeted skirt vertex. A 17 by 17 grid with a
    // skirt budget of 68 reserves (256 + 68) * 6 = 1944 indices.
    elements->reserveElements(((d.rows - 1) * (d.columns - 1) + d.skirtVertexBudget) * kIndicesPerQuad);
    return elements;
}

osg::ref_ptr<osg::DrawElements> triangulateGrid(CompileData& d, bool optimizeDiagonals, bool recomputeNormals)
{
    // Positions and heights are appended together for grid vertices, so one index serves both.
    const auto cornerAt = [&d](int column, int row) {
        const int vertex = d.vertexAt(column, row);
        return vertex == CompileData::kNoVertex
                   ? Corner()
                   : Corner{vertex, (*d.surface.positions)[vertex], d.heights[vertex]};
    };

    osg::ref_ptr<osg::DrawElements> elements = newElementSet(d);
    for (unsigned j = 0; j + 1 < d.rows; ++j) {
        for (unsigned i = 0; i + 1 < d.columns; ++i) {
            const Quad quad = quadAt(d, int(i), int(j), cornerAt);
            // A cell that lacks even one vertex is left out whole, as is a masked one. It adds
            // nothing to the normals either, so these reflect only what is drawn.
            if (countVertices(quad) < 4 || d.maskedQuads.holdsQuad(i, j))
                continue;
            const Split& split = splitOf(quad, optimizeDiagonals);
            for (const Triangle& triangle : split)
                for (const CornerName corner : triangle)
                    elements->addElement(quad[corner].vertex);
            if (recomputeNormals)
                addFaceNormals(*d.surface.normals, quad, split);
        }
    }
    return elements;
}

/// Adds to the normals on one edge those of the neighbour's quads that adjoin it, as the neighbour does in
/// turn, so that both tiles arrive at the same. (1, 0) is the neighbour to the east, and (0, 1) to the north.
void addNeighborNormals(CompileData& d, int east, int north, bool optimizeDiagonals)
{
    // The lookup counts north the other way round: the tile to the north is asked for as (0, -1).
    const osg::HeightField* field = d.model.elevationData.neighbors.getNeighbor(east, -north);
    // The samples below are picked by this tile's own field size, so a neighbour of another size
    // cannot be used. The edge then keeps the normals of this tile's triangles alone.
    if (!field || field->getNumColumns() != d.sourceColumns || field->getNumRows() != d.sourceRows)
        return;

    const int lastColumn = int(d.columns) - 1, lastRow = int(d.rows) - 1;
    const auto cornerAt = [&](int column, int row) {
        // Shifts the column into the neighbour's grid and scales it to its samples. With 17
        // columns and 33 samples, column 17 towards the east becomes (17 - 16) * 32 / 16 = 2, and
        // column -1 towards the west becomes (-1 + 16) * 32 / 16 = 30.
        const unsigned sampleColumn = (column - east * lastColumn) * (d.sourceColumns - 1) / lastColumn;
        const unsigned sampleRow = (row - north * lastRow) * (d.sourceRows - 1) / lastRow;
        osg::Vec3d unit = d.gridPoint(column, row);
        unit.z() = d.scaled(field->getHeight(sampleColumn, sampleRow));
        // Only corners on the shared edge have a vertex here to receive normals. Their heights
        // still come from the neighbour's field, so the diagonal is chosen from its data alone.
        const bool isOnEdge = column >= 0 && column <= lastColumn && row >= 0 && row <= lastRow;
        return Corner{isOnEdge ? d.vertexAt(column, row) : CompileData::kNoVertex, d.unitToLocal(unit),
                      float(unit.z())};
    };

    // Walks the row of quads just outside the edge. To the west they start at column -1, to the
    // east at lastColumn, so that two of their corners lie on the edge. If either has no vertex,
    // the quad is skipped.
    for (int k = 0; k < (east != 0 ? lastRow : lastColumn); ++k) {
        const int i = east < 0 ? -1 : east > 0 ? lastColumn : k;
        const int j = north < 0 ? -1 : north > 0 ? lastRow : k;
        if (const Quad quad = quadAt(d, i, j, cornerAt); countVertices(quad) == 2)
            addFaceNormals(*d.surface.normals, quad, splitOf(quad, optimizeDiagonals));
    }
}

} // namespace

void triangulateSurface(CompileData& d, bool optimizeDiagonals)
{
    // Under a normal map, the normals stay the up vectors, which the map is relative to.
    const bool recomputeNormals = d.model.elevationData.hf && !d.model.hasNormalMap();
    osg::Vec3Array& normals = *d.surface.normals;
    // The array still holds the up vectors from appendVertex(), which would otherwise count in the
    // sums.
    if (recomputeNormals)
        std::fill(normals.begin(), normals.end(), osg::Vec3());

    const osg::ref_ptr<osg::DrawElements> elements = triangulateGrid(d, optimizeDiagonals, recomputeNormals);
    if (elements->getNumIndices() > 0)
        d.surface.geometry->addPrimitiveSet(elements);
    if (!recomputeNormals)
        return;

    if (*d.options.normalizeEdges())
        for (const auto& [east, north] : {std::pair(-1, 0), {1, 0}, {0, 1}, {0, -1}})
            addNeighborNormals(d, east, north, optimizeDiagonals);
    // Must come last: once at unit length, the sums would have lost the weight of their triangles,
    // and the neighbours' shares would count too much.
    for (osg::Vec3& normal : normals)
        normal.normalize();
}

} // namespace osgEarth::Drivers::KQTerrainEngine
