#pragma once

// What the stages of TileModelCompiler share; nothing else includes it.
//
// In unit space, x and y run from 0 to 1 across the tile and z is a height. Tile-local space is the world,
// moved into the east-north-up frame at the tile's centre, where floats are precise enough.

#include "terrain_engine/KQGeometry.h"
#include "terrain_engine/KQTerrainEngineOptions.h"
#include "terrain_engine/TileModel.h"

namespace osgEarth::Drivers::KQTerrainEngine {

constexpr const char* kCompilerLogTag = "[TileModelCompiler] ";

/// A drawable in the making. Its arrays have one entry for each vertex.
struct TileMesh
{
    osg::ref_ptr<KQGeometry> geometry;
    osg::ref_ptr<osg::Vec3Array> positions;
    osg::ref_ptr<osg::Vec3Array> normals;
    /// The up vector, and the height before scale and offset.
    osg::ref_ptr<osg::Vec4Array> upAttributes;
    /// The normal and that height as the parent tile has them, for shaders that morph between levels.
    osg::ref_ptr<osg::Vec4Array> parentAttributes;
    osg::ref_ptr<osg::Vec2Array> tileUnitCoords;
    /// Texture coordinates, in the order of CompileData::layerCoords.
    std::vector<osg::ref_ptr<osg::Vec2Array>> coords;
};

struct LayerCoords
{
    TileModel::ColorData colour;
    /// Empty unless the tile carries parent textures.
    TileModel::ColorData parentColour;
};

/// A block of the grid's quads: from column x0 and row y0 up to, but without, column x1 and row y1.
struct GridRectangle
{
    bool holdsQuad(unsigned i, unsigned j) const { return i >= x0 && i < x1 && j >= y0 && j < y1; }

    unsigned x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// The outline of a hole in the terrain, in unit space.
using MaskRegion = std::vector<osg::Vec3d>;

struct CompileData
{
    static constexpr int kNoVertex = -1;

    CompileData(const TileModel& model, const MapFrame& frame, const KQTerrainEngineOptions& options,
                unsigned imageUnit);

    /// Row 0 is the south edge. Beyond the grid's ends, the points lie in the neighbouring tiles.
    osg::Vec3d gridPoint(double column, double row) const
    {
        return {column / (columns - 1), row / (rows - 1), 0.0};
    }
    int vertexAt(unsigned column, unsigned row) const { return vertexIndex[row * columns + column]; }
    double scaled(float height) const
    {
        return double(height) * *options.verticalScale() + *options.verticalOffset();
    }
    osg::Vec3d unitToLocal(const osg::Vec3d& unit) const
    {
        return model.tileLocator->unitToModel(unit) * toLocal;
    }

    const TileModel& model;
    const osg::ref_ptr<const TileModel> parent;
    const MapFrame& frame;
    const KQTerrainEngineOptions& options;
    const unsigned imageUnit;
    const osg::Matrixd toWorld, toLocal;
    /// Between unit space and the map's own coordinates.
    const osg::ref_ptr<GeoLocator> unitLocator;

    /// The points of the grid, and the samples of the height field.
    unsigned columns = 0, rows = 0;
    unsigned sourceColumns = 0, sourceRows = 0;
    bool wantSkirts = false;
    /// The most vertices that the skirts can have, and the surface with them.
    unsigned skirtVertexBudget = 0, vertexBudget = 0;
    /// Whether there may be too many for 16-bit indices.
    bool wideIndices = false;

    std::vector<MaskRegion> masks;
    /// Spans all the masks, in unit space; and the quads that it touches, which the stitch replaces.
    osg::BoundingBoxd maskBounds;
    GridRectangle maskedQuads;

    std::vector<LayerCoords> layerCoords;

    /// The grid, and the triangles between it and the outlines of the masks.
    TileMesh surface, stitch;
    /// For each grid point, row by row.
    std::vector<int> vertexIndex;
    /// The scaled height of each vertex of the grid.
    std::vector<float> heights;
    osg::BoundingSphere surfaceBound;
};

// The stages, in order.
void prepareGrid(CompileData& d);
void collectMasks(CompileData& d);
void prepareLayerCoords(CompileData& d);
void buildSurfaceVertices(CompileData& d, bool debug);
void triangulateSurface(CompileData& d, bool optimizeDiagonals);
void buildSkirts(CompileData& d);
void triangulateMasks(CompileData& d);
void attachLayers(const CompileData& d, const TileMesh& mesh);
osg::ref_ptr<osg::Node> makeDebugBoundsNode(const TileKey& key, const osg::BoundingBox& box);

// What the surface and the stitch have in common.
TileMesh createMesh(const CompileData& d, const char* name, std::size_t capacity);
/// The z of `unit` is the height as it is drawn, and `rawHeight` the one before scale and offset.
void appendVertex(const CompileData& d, TileMesh& mesh, const osg::Vec3d& unit, float rawHeight);

} // namespace osgEarth::Drivers::KQTerrainEngine
