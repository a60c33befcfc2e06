#pragma once

#include "earth/map/MapFrame.h"

#include <osg/Geometry>

#include <mutex>
#include <optional>

namespace osgEarth::Drivers::KQTerrainEngine {

class TextureBindings;
class TileUniforms;

/// The surface of a tile, which draws its triangles once for each image layer that shows.
/// The compiler fills it in before it enters the scene; after that, several contexts may draw it at once.
class KQGeometry : public osg::Geometry
{
public:
    struct Layer
    {
        osg::ref_ptr<ImageLayer> imageLayer;
        osg::ref_ptr<osg::Texture> texture;
        osg::ref_ptr<osg::Array> texCoords;
        /// The parent tile's texture of the same layer, and the way into it from this texture's unit square.
        osg::ref_ptr<osg::Texture> parentTexture;
        osg::Matrixf parentTexMatrix;
        /// Whether, at full opacity, it covers all that lies below.
        bool opaque = true;
        /// From the tile's unit square into the texture, for shaders that read a shared layer.
        osg::Matrixf texMatrix;
        /// Looked up at the first draw: while the tile is built, the engine may still be naming the uniform.
        std::optional<unsigned> sharedTexMatUniformID;
    };

    KQGeometry() = default;
    /// The layers use `imageUnit`. The next one is for their parent textures and the tile's own coordinates.
    KQGeometry(const TileKey& key, const MapFrame& frame, unsigned imageUnit);
    /// The copy has no layers.
    KQGeometry(const KQGeometry& other, const osg::CopyOp& copy = osg::CopyOp::SHALLOW_COPY);
    META_Node(osgEarth, KQGeometry)

    /// Bottom first.
    void setLayers(std::vector<Layer> layers) { _layers = std::move(layers); }
    void setTileCoords(osg::Array* coords) { _tileCoords = coords; }
    /// The tile node binds it; it is only uploaded along with the layers.
    void setElevationTexture(osg::Texture* texture) { _elevationTexture = texture; }

    /// Functors get tessellation patches as triangles too, once the bound has been computed.
    using osg::Geometry::accept;
    void accept(osg::PrimitiveFunctor& functor) const override;
    void accept(osg::PrimitiveIndexFunctor& functor) const override;
    osg::BoundingBox computeBoundingBox() const override;

    void resizeGLObjectBuffers(unsigned maxSize) override;
    void compileGLObjects(osg::RenderInfo& info) const override;
    void drawImplementation(osg::RenderInfo& info) const override;

protected:
    ~KQGeometry() override = default;

private:
    struct PerContextData
    {
        /// The reference time of the first draw.
        float birthTime = -1.0f;
    };

    bool hasPatches() const;
    unsigned imageUnitParent() const { return _imageUnit + 1; }

    // These run with the mutex held.
    void followMap() const;
    float birthTimeIn(const osg::State& state) const;
    void bindVertexArrays(osg::State& state, bool renderColor) const;
    void renderPrimitiveSets(osg::State& state, bool renderColor) const;
    void bindSharedLayers(osg::State& state, TextureBindings& textures, const TileUniforms& uniforms) const;
    std::size_t lowestLayerThatShows() const;
    /// Returns the number of passes.
    int drawLayers(osg::State& state, TextureBindings& textures, TileUniforms& uniforms) const;
    void drawPrimitives(osg::State& state) const;

    unsigned _imageUnit = 0;
    osg::ref_ptr<osg::Array> _tileCoords;
    osg::ref_ptr<osg::Texture> _elevationTexture;

    /// Guards what follows.
    mutable std::mutex _frameSyncMutex;
    mutable MapFrame _frame;
    mutable std::vector<Layer> _layers;
    mutable osg::buffered_object<PerContextData> _perContextData;
    /// Column, row from the south, level and radius.
    mutable osg::Vec4f _tileKeyValue;
    mutable osg::ref_ptr<osg::PrimitiveSet> _patchTriangles;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
