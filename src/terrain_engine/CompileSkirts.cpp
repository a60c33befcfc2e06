// A skirt hangs from each edge of a tile, and covers the crack to a neighbour of another level.

#include "terrain_engine/CompileData.h"

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

/// Appends a copy of a vertex, lowered along its up vector, and returns its index.
int appendLoweredVertex(TileMesh& mesh, int vertex, float depth)
{
    const auto copy = [vertex](auto& array) -> auto&
    {
        return array->asVector().emplace_back((*array)[vertex]);
    };

    osg::Vec4& up = copy(mesh.upAttributes);
    up.w() -= depth;
    copy(mesh.parentAttributes).w() -= depth;
    copy(mesh.positions) -= osg::Vec3(up.x(), up.y(), up.z()) * depth;
    copy(mesh.normals);
    copy(mesh.tileUnitCoords);
    for (const osg::ref_ptr<osg::Vec2Array>& coords : mesh.coords)
        copy(coords);
    return int(mesh.positions->size() - 1);
}

/// The grid points of one edge, from (column, row) on, in steps.
struct Edge
{
    unsigned column, row;
    int columnStep, rowStep;
    unsigned points;

    unsigned columnOf(unsigned n) const { return column + n * columnStep; }
    unsigned rowOf(unsigned n) const { return row + n * rowStep; }
};

/// The point of the opposite edge that faces a point of this one across the tile.
int vertexAcross(const CompileData& d, const Edge& edge, unsigned column, unsigned row)
{
    return edge.rowStep == 0 ? d.vertexAt(column, d.rows - 1 - row) : d.vertexAt(d.columns - 1 - column, row);
}

/// Near a pole, the tiles of the top row narrow to a point, where all of them meet: skirts as deep as
/// elsewhere would stand there by the hundred, one behind the other, each drawn and hidden again. No deeper
/// than the tile is wide, they still close the cracks up to that depth; anywhere else the tile is far wider
/// than the skirt is deep, and the skirt keeps its depth.
float depthAt(const CompileData& d, const Edge& edge, unsigned column, unsigned row, int vertex, float depth)
{
    const int across = vertexAcross(d, edge, column, row);
    if (across == CompileData::kNoVertex)
        return depth;
    const osg::Vec3Array& positions = *d.surface.positions;
    return std::min(depth, (positions[vertex] - positions[across]).length());
}

/// A point without a vertex breaks the skirt, which starts afresh behind it.
void hangSkirt(CompileData& d, osg::DrawElements& elements, const Edge& edge, float depth)
{
    int previous = CompileData::kNoVertex;
    for (unsigned n = 0; n < edge.points; ++n) {
        const unsigned column = edge.columnOf(n), row = edge.rowOf(n);
        const int top = d.vertexAt(column, row);
        if (top != CompileData::kNoVertex) {
            const int bottom = appendLoweredVertex(d.surface, top, depthAt(d, edge, column, row, top, depth));
            if (previous != CompileData::kNoVertex)
                for (const int index : {previous, bottom - 1, top, bottom, top, bottom - 1})
                    elements.addElement(index);
        }
        previous = top;
    }
}

/// An edge at a pole is one point: no tile lies across it, and its skirt would have no area.
bool isOnePoint(const CompileData& d, const Edge& edge)
{
    const osg::Vec3Array& positions = *d.surface.positions;
    const float tolerance = d.surfaceBound.radius() * 1e-6f;
    const osg::Vec3* first = nullptr;
    for (unsigned n = 0; n < edge.points; ++n) {
        const int vertex = d.vertexAt(edge.columnOf(n), edge.rowOf(n));
        if (vertex == CompileData::kNoVertex)
            continue;
        if (!first)
            first = &positions[vertex];
        else if ((positions[vertex] - *first).length() > tolerance)
            return false;
    }
    return true;
}

} // namespace

void buildSkirts(CompileData& d)
{
    if (!d.wantSkirts || d.surface.geometry->getNumPrimitiveSets() == 0)
        return;

    // Counter-clockwise from the south-west corner, so that the triangles face outwards.
    const unsigned lastColumn = d.columns - 1, lastRow = d.rows - 1;
    const Edge edges[] = {{0, 0, 1, 0, d.columns},
                          {lastColumn, 0, 0, 1, d.rows},
                          {lastColumn, lastRow, -1, 0, d.columns},
                          {0, lastRow, 0, -1, d.rows}};
    osg::DrawElements& elements = *d.surface.geometry->getPrimitiveSet(0)->getDrawElements();
    const float depth = d.surfaceBound.radius() * *d.options.skirtRatio();
    for (const Edge& edge : edges)
        if (!isOnePoint(d, edge))
            hangSkirt(d, elements, edge, depth);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
