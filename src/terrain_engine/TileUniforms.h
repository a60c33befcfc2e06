#pragma once

#include "earth/core/Revision.h"

#include <osg/State>

#include <cfloat>

namespace osgEarth::Drivers::KQTerrainEngine {

/// What the shaders are told about one pass over a tile. As it is made, it stands for the bare ground.
struct LayerUniforms
{
    static constexpr const char* kUID = "oe_layer_uid";
    static constexpr const char* kOrder = "oe_layer_order";
    static constexpr const char* kOpacity = "oe_layer_opacity";
    static constexpr const char* kMinRange = "oe_layer_minRange";
    static constexpr const char* kMaxRange = "oe_layer_maxRange";

    UID uid = -1;
    /// How many passes came before.
    int order = 0;
    float opacity = 1.0f;
    float minRange = 0.0f;
    float maxRange = FLT_MAX;
};

/// Sets the uniforms of one tile's draw straight in the current program, which is far cheaper than a state
/// set for each pass. It skips those that the program lacks, and all of them when there is no program.
class TileUniforms
{
public:
    explicit TileUniforms(osg::State& state);
    /// Puts the bare ground's values back, which are those that osg::State believes the program to hold.
    ~TileUniforms();
    TileUniforms(const TileUniforms&) = delete;
    TileUniforms& operator=(const TileUniforms&) = delete;

    bool hasProgram() const { return _program != nullptr; }
    bool wantsParentTexture() const;

    void setTile(const osg::Vec4f& key, float birthTime) const;
    void setLayer(const LayerUniforms& layer);
    void setParentMatrix(const osg::Matrixf& matrix) const;
    void setMatrix(unsigned nameID, const osg::Matrixf& matrix) const;

private:
    GLint locate(unsigned nameID) const { return _program ? _program->getUniformLocation(nameID) : -1; }
    void change(unsigned nameID, int from, int to) const;
    void change(unsigned nameID, float from, float to) const;

    const osg::GLExtensions& _gl;
    const osg::Program::PerContextProgram* const _program;
    LayerUniforms _layer;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
