// A skirt hangs from each edge of a tile, and covers the crack to a neighbour of another level.

#include "terrain_engine/CompileData.h"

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

struct Edge
{
    int firstGridIndex;
    int stride;
    int points;
};

/// A point without a vertex breaks the skirt, which starts afresh behind it.
void hangSkirt(CompileData& d, osg::DrawElements& elements, const Edge& edge, float depth)
{
    int previous = CompileData::kNoVertex;
    for (int k = 0; k < edge.points; ++k) {
        const int top = d.vertexIndex[edge.firstGridIndex + k * edge.stride];
        if (top != CompileData::kNoVertex) {
            const int bottom = appendLoweredVertex(d.surface, top, depth);
            if (previous != CompileData::kNoVertex)
                for (const int index : {previous, bottom - 1, top, bottom, top, bottom - 1})
                    elements.addElement(index);
        }
        previous = top;
    }
}

} // namespace

void buildSkirts(CompileData& d)
{
    if (!d.wantSkirts || d.surface.geometry->getNumPrimitiveSets() == 0)
        return;

    // Counter-clockwise from the south-west corner, so that the triangles face outwards.
    const int columns = int(d.columns), rows = int(d.rows);
    const Edge edges[] = {{0, 1, columns},
                          {columns - 1, columns, rows},
                          {rows * columns - 1, -1, columns},
                          {(rows - 1) * columns, -columns, rows}};
    osg::DrawElements& elements = *d.surface.geometry->getPrimitiveSet(0)->getDrawElements();
    for (const Edge& edge : edges)
        hangSkirt(d, elements, edge, d.surfaceBound.radius() * *d.options.skirtRatio());
}

} // namespace osgEarth::Drivers::KQTerrainEngine
