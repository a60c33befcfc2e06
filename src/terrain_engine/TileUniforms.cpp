/*
 * Writes a tile's uniforms directly to the program that the state applied last. Layer values are
 * sent as differences from the previous pass, starting from and ending at the defaults of
 * LayerUniforms, while tile and matrix values are sent on each call. The program is looked up
 * once, at construction, and GL writes to whichever program is bound, so the same one must stay
 * bound while the object lives.
 */
#include "terrain_engine/TileUniforms.h"

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

/// Looking a name up takes a process-wide lock, so it is done once.
struct NameIDs
{
    unsigned uid = osg::Uniform::getNameID(LayerUniforms::kUID);
    unsigned order = osg::Uniform::getNameID(LayerUniforms::kOrder);
    unsigned opacity = osg::Uniform::getNameID(LayerUniforms::kOpacity);
    unsigned minRange = osg::Uniform::getNameID(LayerUniforms::kMinRange);
    unsigned maxRange = osg::Uniform::getNameID(LayerUniforms::kMaxRange);
    unsigned parentMatrix = osg::Uniform::getNameID("oe_layer_parent_texmat");
    unsigned tileKey = osg::Uniform::getNameID("oe_tile_key");
    unsigned birthTime = osg::Uniform::getNameID("oe_tile_birthtime");
};

const NameIDs& names()
{
    static const NameIDs ids;
    return ids;
}

} // namespace

TileUniforms::TileUniforms(osg::State& state)
    : _gl(*state.get<osg::GLExtensions>()), _program(state.getLastAppliedProgramObject())
{}

TileUniforms::~TileUniforms()
{
    // Since _layer holds what was last set, only values that differ from the defaults are written.
    setLayer({});
}

bool TileUniforms::wantsParentTexture() const
{
    return locate(names().parentMatrix) >= 0;
}

void TileUniforms::setTile(const osg::Vec4f& key, float birthTime) const
{
    if (const GLint location = locate(names().tileKey); location >= 0)
        _gl.glUniform4fv(location, 1, key.ptr());
    if (const GLint location = locate(names().birthTime); location >= 0)
        _gl.glUniform1f(location, birthTime);
}

void TileUniforms::setLayer(const LayerUniforms& layer)
{
    // Going from the defaults to uid 7, order 0 and opacity 0.5, with the ranges unchanged, sends
    // just the uid and the opacity.
    change(names().uid, _layer.uid, layer.uid);
    change(names().order, _layer.order, layer.order);
    change(names().opacity, _layer.opacity, layer.opacity);
    change(names().minRange, _layer.minRange, layer.minRange);
    change(names().maxRange, _layer.maxRange, layer.maxRange);
    // Must come after the changes, which compare with the former pass.
    _layer = layer;
}

void TileUniforms::setParentMatrix(const osg::Matrixf& matrix) const
{
    setMatrix(names().parentMatrix, matrix);
}

void TileUniforms::setMatrix(unsigned nameID, const osg::Matrixf& matrix) const
{
    if (const GLint location = locate(nameID); location >= 0)
        _gl.glUniformMatrix4fv(location, 1, GL_FALSE, matrix.ptr());
}

void TileUniforms::change(unsigned nameID, int from, int to) const
{
    // Equal values take location -1, which skips the lookup as well as the GL call.
    if (const GLint location = from == to ? -1 : locate(nameID); location >= 0)
        _gl.glUniform1i(location, to);
}

void TileUniforms::change(unsigned nameID, float from, float to) const
{
    if (const GLint location = from == to ? -1 : locate(nameID); location >= 0)
        _gl.glUniform1f(location, to);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
