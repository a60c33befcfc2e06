/*
 * Draws a terrain tile by repeating its primitive sets for each image layer that shows, or once
 * without layers if none does or the camera wants only depth. A draw first follows the map's
 * changes, then binds the vertex arrays, then sets the tile's uniforms, shared layers and the
 * layers in turn. The layers, the frame and the tile's key value change even in const methods, so
 * _frameSyncMutex guards them. computeBoundingBox() also prepares what drawing needs: the tile's
 * radius and the triangles that stand in for patches.
 */
#include "terrain_engine/KQGeometry.h"

#include "earth/core/Notify.h"
#include "terrain_engine/TextureBindings.h"
#include "terrain_engine/TileUniforms.h"

#include <osg/Camera>

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

osg::Vec4f tileKeyValueOf(const TileKey& key)
{
    constexpr unsigned kPeriod = 65536; // Leaves a shader's floats some bits for the place within the tile.
    unsigned wide = 0, high = 0;
    key.getProfile()->getNumTiles(key.getLOD(), wide, high);
    // Rows are counted from the opposite end: of 4 rows, row 0 becomes 3. Column 70000 wraps to
    // 4464. The last component stays at -1 until computeBoundingBox() puts the radius there.
    return {float(key.getTileX() % kPeriod), float((high - key.getTileY() - 1) % kPeriod),
            float(key.getLOD()), -1.0f};
}

/// False for a camera that is only after depth, such as a shadow's.
bool rendersColor(const osg::Camera& camera)
{
    // Only a pre-render camera that does not clear its colour buffer is taken to be after depth
    // alone.
    return camera.getRenderOrder() != osg::Camera::PRE_RENDER ||
           (camera.getClearMask() & GL_COLOR_BUFFER_BIT);
}

bool canTessellate(const osg::State& state)
{
    const osg::Program::PerContextProgram* applied = state.getLastAppliedProgramObject();
    const osg::Program* program = applied ? applied->getProgram() : nullptr;
    // With no program applied, the loop does not run and the answer is no.
    for (unsigned i = 0; program && i < program->getNumShaders(); ++i)
        if (program->getShader(i)->getType() == osg::Shader::TESSEVALUATION)
            return true;
    return false;
}

/// There are fewer sets of texture coordinates than image units.
void setTexCoords(osg::State& state, unsigned unit, const osg::Array* coords)
{
    if (coords && unit < state.getCurrentVertexArrayState()->_texCoordArrays.size())
        state.setTexCoordPointer(unit, coords);
}

bool coversAllBelow(const KQGeometry::Layer& layer)
{
    const ImageLayer& source = *layer.imageLayer;
    // A colour filter could make an opaque image see-through, so a layer that has one does not
    // count as a cover.
    return layer.opaque && source.getColorFilters().empty() && source.getVisible() &&
           source.getOpacity() >= 1.0f;
}

/// Whether a state set on the way to the tile turns 2-D textures off on the unit, as a view's texture key
/// does. The terrain's shaders read the layers whatever the mode says, so the layers must then be left out.
bool texturesTurnedOff(const osg::State& state, unsigned unit)
{
    const osg::State::TextureModeMapList& units = state.getTextureModeMapList();
    if (unit >= units.size())
        return false;
    const auto mode = units[unit].find(GL_TEXTURE_2D);
    // The last value on the stack is the one in force. An empty stack, or a unit that no state has
    // touched, does not count as turned off.
    return mode != units[unit].end() && !mode->second.valueVec.empty() &&
           !(mode->second.valueVec.back() & osg::StateAttribute::ON);
}

} // namespace

KQGeometry::KQGeometry(const TileKey& key, const MapFrame& frame, unsigned imageUnit)
    : _imageUnit(imageUnit), _frame(frame), _tileKeyValue(tileKeyValueOf(key))
{
    // A display list would freeze one drawing, while the layers, their opacity and the uniforms
    // can differ from frame to frame.
    setUseDisplayList(false);
    osg::Geometry::setUseVertexBufferObjects(true);
}

KQGeometry::KQGeometry(const KQGeometry& other, const osg::CopyOp& copy)
    : osg::Geometry(other, copy), _imageUnit(other._imageUnit)
{
    // The original may be in the middle of a draw on another thread, which can sync its frame.
    const std::lock_guard lock(other._frameSyncMutex);
    _frame = other._frame;
}

bool KQGeometry::hasPatches() const
{
    // The first primitive set alone decides, and it is also the one that computeBoundingBox()
    // copies as triangles.
    return !_primitives.empty() && _primitives.front() && _primitives.front()->getMode() == GL_PATCHES;
}

void KQGeometry::accept(osg::PrimitiveFunctor& functor) const
{
    osg::Geometry::accept(functor);
    // A functor that collects triangles makes nothing of patches, so it is also given the same
    // indices as triangles. Without this, intersection tests would pass through a tessellated
    // tile.
    if (hasPatches() && _patchTriangles)
        _patchTriangles->accept(functor);
}

void KQGeometry::accept(osg::PrimitiveIndexFunctor& functor) const
{
    osg::Geometry::accept(functor);
    if (hasPatches() && _patchTriangles)
        _patchTriangles->accept(functor);
}

osg::BoundingBox KQGeometry::computeBoundingBox() const
{
    const osg::BoundingBox box = osg::Geometry::computeBoundingBox();
    const std::lock_guard lock(_frameSyncMutex);
    _tileKeyValue.w() = box.radius();
    if (hasPatches()) {
        // The mode is changed on a copy, so the original remains a set of patches for programs
        // that tessellate.
        _patchTriangles = osg::clone(_primitives.front().get(), osg::CopyOp::SHALLOW_COPY);
        _patchTriangles->setMode(GL_TRIANGLES);
    }
    return box;
}

void KQGeometry::resizeGLObjectBuffers(unsigned maxSize)
{
    osg::Geometry::resizeGLObjectBuffers(maxSize);
    const std::lock_guard lock(_frameSyncMutex);
    for (const Layer& layer : _layers)
        layer.texture->resizeGLObjectBuffers(maxSize);
    // birthTimeIn() indexes this by context ID, so there must be an entry for each context. It
    // only grows, which keeps the birth times already noted.
    if (_perContextData.size() < maxSize)
        _perContextData.resize(maxSize);
}

void KQGeometry::compileGLObjects(osg::RenderInfo& info) const
{
    const std::lock_guard lock(_frameSyncMutex);
    TextureBindings textures(*info.getState());
    // The textures take turns on the same unit, since binding here serves to get them ready before
    // the first draw, not to leave them bound.
    for (const Layer& layer : _layers)
        textures.bind(_imageUnit, layer.texture);
    textures.bind(_imageUnit, _elevationTexture);
    osg::Geometry::compileGLObjects(info);
}

void KQGeometry::drawImplementation(osg::RenderInfo& info) const
{
    // Without a camera there is no telling whether colour is wanted, so nothing is drawn.
    if (!info.getCurrentCamera())
        return;
    const bool renderColor = rendersColor(*info.getCurrentCamera());
    osg::State& state = *info.getState();

    // Held to the end of the draw, because followMap() may replace _layers and the drawing then
    // walks them.
    const std::lock_guard lock(_frameSyncMutex);
    followMap();
    bindVertexArrays(state, renderColor);
    renderPrimitiveSets(state, renderColor);
    // Leaves no buffer bound, as a later drawable that uses plain client arrays would have its
    // pointers read as offsets into it.
    state.unbindVertexBufferObject();
    state.unbindElementBufferObject();
}

/// Takes on the map's order, and drops the layers that it no longer has. New ones need a new tile.
void KQGeometry::followMap() const
{
    if (!_frame.needsSync() || !_frame.sync())
        return;
    std::vector<Layer> ordered;
    // Going through the map's layers gives their order, and what they do not match falls away. If
    // the map has A, B, C and the tile C, A, D, the result is A, C.
    for (const osg::ref_ptr<ImageLayer>& wanted : _frame.imageLayers())
        std::copy_if(_layers.begin(), _layers.end(), std::back_inserter(ordered),
                     [&](const Layer& layer) { return layer.imageLayer == wanted; });
    _layers = std::move(ordered);
}

float KQGeometry::birthTimeIn(const osg::State& state) const
{
    float& birthTime = _perContextData[state.getContextID()].birthTime;
    // A negative time means that the tile has not been drawn in this context. The first draw with
    // a frame stamp sets it, and later ones keep it; without a stamp it stays negative.
    if (birthTime < 0.0f && state.getFrameStamp())
        birthTime = float(state.getFrameStamp()->getReferenceTime());
    return birthTime;
}

/// Not the base class's way, which gives each layer's coordinates a unit of their own: there may be too many.
void KQGeometry::bindVertexArrays(osg::State& state, bool renderColor) const
{
    osg::VertexArrayState& arrays = *state.getCurrentVertexArrayState();
    arrays.setVertexBufferObjectSupported(state.useVertexBufferObject(_useVertexBufferObjects));
    // Marks the arrays left on by earlier drawables. Those not set again before
    // applyDisablingOfVertexAttributes() are switched off there, so the two calls must enclose the
    // setting of the arrays.
    arrays.lazyDisablingOfVertexAttributes();
    if (_vertexArray)
        arrays.setVertexArray(state, _vertexArray);
    if (_normalArray)
        arrays.setNormalArray(state, _normalArray);
    for (unsigned index = 0; index < _vertexAttribList.size(); ++index)
        if (_vertexAttribList[index])
            arrays.setVertexAttribArray(state, index, _vertexAttribList[index]);
    if (renderColor)
        setTexCoords(state, imageUnitParent(), _tileCoords);
    arrays.applyDisablingOfVertexAttributes(state);
}

void KQGeometry::renderPrimitiveSets(osg::State& state, bool renderColor) const
{
    TextureBindings textures(state);
    TileUniforms uniforms(state);
    uniforms.setTile(_tileKeyValue, birthTimeIn(state));
    // Done for depth cameras too, since a program may read a shared layer in any pass. Without a
    // program, nothing could read it.
    if (uniforms.hasProgram())
        bindSharedLayers(state, textures, uniforms);
    if (renderColor)
        glColor4f(1, 1, 1, 1);
    // A depth camera skips drawLayers() and draws the shape once. A colour camera does so when no
    // layer was drawn, so that the tile leaves no hole.
    if (!renderColor || drawLayers(state, textures, uniforms) == 0)
        drawPrimitives(state);
}

void KQGeometry::bindSharedLayers(osg::State& state, TextureBindings& textures,
                                  const TileUniforms& uniforms) const
{
    for (Layer& layer : _layers) {
        const ImageLayer& source = *layer.imageLayer;
        // A shared layer is bound to a unit of its own ahead of the layer loop, so that it can be
        // read while the other layers are drawn. One without a unit set is passed over.
        if (!source.isShared() || !source.shareImageUnit().isSet())
            continue;
        const auto unit = unsigned(*source.shareImageUnit());
        textures.bind(unit, layer.texture);
        setTexCoords(state, unit, layer.texCoords);
        // The name is looked up once and its ID kept with the layer, which spares later draws the
        // search by string.
        if (!layer.sharedTexMatUniformID)
            layer.sharedTexMatUniformID = osg::Uniform::getNameID(*source.shareTexMatUniformName());
        uniforms.setMatrix(*layer.sharedTexMatUniformID, layer.texMatrix);
    }
}

std::size_t KQGeometry::lowestLayerThatShows() const
{
    const auto cover = std::find_if(_layers.rbegin(), _layers.rend(), coversAllBelow);
    // Turns the reverse iterator into an index. With five layers and the topmost cover at index 2,
    // rend - cover is 3, which gives 2, so layers 0 and 1 are not drawn. Without a cover, drawing
    // starts at 0.
    return cover == _layers.rend() ? 0 : std::size_t(_layers.rend() - cover - 1);
}

int KQGeometry::drawLayers(osg::State& state, TextureBindings& textures, TileUniforms& uniforms) const
{
    // Returning 0 makes renderPrimitiveSets() draw the bare surface instead.
    if (uniforms.hasProgram() && texturesTurnedOff(state, _imageUnit))
        return 0;
    int drawn = 0;
    for (std::size_t i = lowestLayerThatShows(); i < _layers.size(); ++i) {
        const Layer& layer = _layers[i];
        const ImageLayer& source = *layer.imageLayer;
        if (!source.getVisible() || source.getOpacity() <= 0.0f)
            continue;

        textures.bind(_imageUnit, layer.texture);
        setTexCoords(state, _imageUnit, layer.texCoords);
        // The fixed pipeline ignores a texture whose mode is off, whereas a shader samples it
        // regardless.
        if (!uniforms.hasProgram())
            state.applyTextureMode(_imageUnit, GL_TEXTURE_2D, true);
        if (layer.parentTexture && uniforms.wantsParentTexture()) {
            textures.bind(imageUnitParent(), layer.parentTexture);
            uniforms.setParentMatrix(layer.parentTexMatrix);
        }
        // Passes the place among the layers really drawn, not the index: if layers 1 and 3 are
        // drawn and 2 is hidden, they get 0 and 1. The count becomes the return value.
        uniforms.setLayer({source.getUID(), drawn++, source.getOpacity(), source.getMinVisibleRange(),
                           source.getMaxVisibleRange()});
        drawPrimitives(state);
    }
    return drawn;
}

void KQGeometry::drawPrimitives(osg::State& state) const
{
    // As settled by bindVertexArrays(), so the indices are taken from a buffer exactly when the
    // vertex arrays may be.
    const bool usingVBOs = state.getCurrentVertexArrayState()->isVertexBufferObjectSupported();
    for (const osg::ref_ptr<osg::PrimitiveSet>& primitives : _primitives) {
        if (!primitives)
            OE_WARN << "[MPGeometry] Strange, MPGeometry had a 0L primset\n";
        else if (primitives->getMode() == GL_PATCHES && _patchTriangles && !canTessellate(state))
            _patchTriangles->draw(state, usingVBOs); // OpenGL refuses patches that no shader takes.
        else
            primitives->draw(state, usingVBOs);
    }
}

} // namespace osgEarth::Drivers::KQTerrainEngine
