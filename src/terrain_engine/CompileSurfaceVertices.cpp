/*
 * Sizes a tile's grid and fills the arrays of its surface mesh. prepareGrid() comes first, since
 * buildSurfaceVertices() relies on its sizes and budgets. The latter creates the mesh and walks
 * the grid row by row, turning a point into a vertex or noting that it has none. appendVertex()
 * adds one entry to each array that createMesh() made, so that one index holds for them all.
 */
#include "earth/core/Notify.h"
#include "terrain_engine/CompileData.h"
#include "terrain_engine/Shaders.h"

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

template <typename Array>
osg::ref_ptr<Array> createArray(std::size_t capacity)
{
    // Reserves without resizing: the array starts empty and grows by push_back().
    osg::ref_ptr<Array> array = new Array(osg::Array::BIND_PER_VERTEX);
    array->reserve(capacity);
    return array;
}

/// The normal and the height that the point has one level up.
osg::Vec4 parentAttributeAt(const CompileData& d, const osg::Vec3d& unit, float rawHeight)
{
    // Only in a grid with a middle row and column do a child's points fall on its parent's triangles' edges.
    const bool fromParent = d.parent && d.columns % 2 == 1 && d.rows % 2 == 1;
    // With 17 columns, a child's points lie at steps of 1/32 of the parent's width: every other
    // one on a parent's column, the rest midway between two. Where that does not hold, or there is
    // no parent, the tile's own normal and raw height stand in, so both levels agree.
    const TileModel::ElevationData& elevation = fromParent ? d.parent->elevationData : d.model.elevationData;
    float height = rawHeight;
    if (fromParent)
        elevation.getHeight(unit, d.model.tileLocator, height, INTERP_TRIANGULATE);
    osg::Vec3 normal;
    elevation.getNormal(unit, d.model.tileLocator, normal, INTERP_TRIANGULATE);
    return {normal, height};
}

/// Returns the vertex's index, or kNoVertex for a point that has no height or lies among the masks.
int appendGridVertex(CompileData& d, osg::Vec3d unit)
{
    const TileModel::ElevationData& elevation = d.model.elevationData;
    float height = 0.0f;
    // A tile without a height field is flat: its points keep height 0 and get vertices, unless
    // masked.
    if (d.maskBounds.contains(unit) ||
        (elevation.hf && !elevation.getHeight(unit, d.model.tileLocator, height, INTERP_TRIANGULATE)))
        return CompileData::kNoVertex;

    unit.z() = d.scaled(height);
    appendVertex(d, d.surface, unit, height);
    // Holds the scaled height, which the choice of diagonals compares, while the vertex attributes
    // carry the raw one. It must grow in step with the positions, because both are read by the
    // same index.
    d.heights.push_back(float(unit.z()));
    d.surfaceBound.expandBy(d.surface.positions->back());
    return int(d.surface.positions->size() - 1);
}

void reportIfAllZero(const TileModel& model)
{
    const osg::HeightField* field = model.elevationData.hf;
    const auto isZero = [](float height) { return height == 0.0f; };
    if (field && std::all_of(field->getHeightList().begin(), field->getHeightList().end(), isZero))
        OE_DEBUG << "ALL ZERO HEIGHTFIELD " << model.tileKey.str() << '\n';
}

} // namespace

void prepareGrid(CompileData& d)
{
    const osg::HeightField* field = d.model.elevationData.hf;
    d.sourceColumns = field ? field->getNumColumns() : kDefaultTileSize;
    d.sourceRows = field ? field->getNumRows() : kDefaultTileSize;

    const int tileSize = *d.options.tileSize();
    // A positive tile size in the options overrides the field's own, so the grid can be coarser or
    // finer than the samples. The source sizes are kept apart for reading a neighbour's field.
    d.columns = std::max(tileSize > 0 ? unsigned(tileSize) : d.sourceColumns, kLeastTileSize);
    d.rows = std::max(tileSize > 0 ? unsigned(tileSize) : d.sourceRows, kLeastTileSize);
    d.wantSkirts = *d.options.skirtRatio() > 0.0f;
    d.skirtVertexBudget = d.wantSkirts ? 2 * (d.rows + d.columns) : 0;
    d.vertexBudget = d.rows * d.columns + d.skirtVertexBudget;
    // 16-bit indices must reach the whole budget, skirts included. A 255 by 255 grid has 65025
    // vertices and fits, but its skirts add 1020, and 66045 is above 65535.
    d.wideIndices = d.vertexBudget > std::numeric_limits<GLushort>::max();
}

void buildSurfaceVertices(CompileData& d, bool debug)
{
    // Scans the samples of the whole field, hence only on request.
    if (debug)
        reportIfAllZero(d.model);

    d.surface = createMesh(d, "surface", d.vertexBudget);
    d.heights.reserve(d.rows * d.columns);
    d.vertexIndex.reserve(d.rows * d.columns);
    // A point without a vertex gets an entry too, so that a point's place in vertexIndex follows
    // from its row and column alone. The heights have no such gaps.
    for (unsigned row = 0; row < d.rows; ++row)
        for (unsigned column = 0; column < d.columns; ++column)
            d.vertexIndex.push_back(appendGridVertex(d, d.gridPoint(column, row)));
}

TileMesh createMesh(const CompileData& d, const char* name, std::size_t capacity)
{
    TileMesh mesh;
    mesh.positions = createArray<osg::Vec3Array>(capacity);
    mesh.normals = createArray<osg::Vec3Array>(capacity);
    mesh.upAttributes = createArray<osg::Vec4Array>(capacity);
    mesh.parentAttributes = createArray<osg::Vec4Array>(capacity);
    mesh.tileUnitCoords = createArray<osg::Vec2Array>(capacity);
    // One array per layer, in the order of layerCoords, by which appendVertex() fills them.
    std::generate_n(std::back_inserter(mesh.coords), d.layerCoords.size(),
                    [capacity] { return createArray<osg::Vec2Array>(capacity); });

    mesh.geometry = new KQGeometry(d.model.tileKey, d.frame, d.imageUnit);
    mesh.geometry->setName(name);
    // The geometry shares these arrays while they are still empty, so vertices appended later
    // reach it without another call.
    mesh.geometry->setVertexArray(mesh.positions);
    mesh.geometry->setNormalArray(mesh.normals);
    mesh.geometry->setVertexAttribArray(kUpAttribute, mesh.upAttributes);
    mesh.geometry->setVertexAttribArray(kParentAttribute, mesh.parentAttributes);
    return mesh;
}

void appendVertex(const CompileData& d, TileMesh& mesh, const osg::Vec3d& unit, float rawHeight)
{
    const osg::Vec3d position = d.unitToLocal(unit);
    // The direction to a point one unit higher is the local up, whether the locator describes a
    // flat map or a globe, where it differs from vertex to vertex.
    osg::Vec3d up = d.unitToLocal(unit + osg::Vec3d(0, 0, 1)) - position;
    up.normalize();

    mesh.positions->push_back(position);
    mesh.normals->push_back(up);
    mesh.upAttributes->push_back(osg::Vec4(up, rawHeight));
    mesh.parentAttributes->push_back(parentAttributeAt(d, unit, rawHeight));
    mesh.tileUnitCoords->push_back(osg::Vec2d(unit.x(), unit.y()));
    for (std::size_t i = 0; i < d.layerCoords.size(); ++i) {
        // A layer's image may cover another extent than the tile, so the point is carried from the
        // tile's unit space to the layer's.
        const osg::Vec3d inLayer = d.layerCoords[i].colour.locator->convertFrom(*d.unitLocator, unit);
        mesh.coords[i]->push_back(osg::Vec2d(inLayer.x(), inLayer.y()));
    }
}

} // namespace osgEarth::Drivers::KQTerrainEngine
