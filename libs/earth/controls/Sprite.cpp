/*
 * Draws a bitmap as a textured rectangle whose vertices are in pixels. The constructor builds the
 * geometry and its texture once, and show() adds it to the current cull traversal with a matrix
 * made from that frame's viewport. The node's state from createLayerState() supplies the shaders,
 * blending and drawing order, so it must be in force when show() is called.
 */
#include "earth/controls/Sprite.h"

#include <osg/BlendFunc>
#include <osg/PolygonMode>
#include <osg/Texture2D>
#include <osgUtil/CullVisitor>

namespace osgEarth::Util::Controls {
namespace {

constexpr int kFirstRenderBin = 1000000;

// The model-view matrix leads straight to clip coordinates, because the projection is the scene's.
constexpr const char* kVertexShader = R"(#version 120
varying vec2 spriteCoord;
void main()
{
    gl_Position = gl_ModelViewMatrix * gl_Vertex;
    spriteCoord = gl_MultiTexCoord0.st;
})";

constexpr const char* kFragmentShader = R"(#version 120
uniform sampler2D oe_sprite_texture;
varying vec2 spriteCoord;
void main()
{
    gl_FragColor = texture2D(oe_sprite_texture, spriteCoord);
})";

// PROTECTED keeps a state set higher in the graph from replacing these settings, even with
// OVERRIDE.
constexpr auto kAlwaysOn = osg::StateAttribute::ON | osg::StateAttribute::PROTECTED;
constexpr auto kAlwaysOff = osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED;

osg::ref_ptr<osg::Program> createProgram()
{
    osg::ref_ptr<osg::Program> program = new osg::Program;
    program->addShader(new osg::Shader(osg::Shader::VERTEX, kVertexShader));
    program->addShader(new osg::Shader(osg::Shader::FRAGMENT, kFragmentShader));
    return program;
}

osg::ref_ptr<osg::Texture2D> createTexture(osg::Image* image)
{
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(image);
    // Otherwise OSG may rescale the image to a power of two, such as 300 pixels to 256, and texels
    // would no longer match pixels.
    texture->setResizeNonPowerOfTwoHint(false);
    texture->setFilter(osg::Texture::MIN_FILTER, osg::Texture::NEAREST);
    texture->setFilter(osg::Texture::MAG_FILTER, osg::Texture::NEAREST);
    return texture;
}

osg::ref_ptr<osg::Vec2Array> cornersOf(const Rect& rect)
{
    osg::ref_ptr<osg::Vec2Array> corners = new osg::Vec2Array;
    // This order suits a triangle strip. Vertices and texture coordinates both use it, so the top
    // edge gets t = 0, the image's first row.
    corners->asVector() = {
        {rect.left, rect.top}, {rect.left, rect.bottom}, {rect.right, rect.top}, {rect.right, rect.bottom}};
    return corners;
}

} // namespace

osg::ref_ptr<osg::StateSet> Sprite::createLayerState(Layer layer)
{
    osg::ref_ptr<osg::StateSet> state = new osg::StateSet;
    // Bins are drawn in ascending order, so Labels at 1000000 comes before Controls at 1000001.
    // Within a bin, the sprite shown last lies on top.
    state->setRenderBinDetails(kFirstRenderBin + int(layer), "TraversalOrderBin",
                               osg::StateSet::PROTECTED_RENDERBIN_DETAILS);
    // Puts the bin directly in the render stage, so that its number is compared with the scene's
    // bins and not just with those inside a parent's bin.
    state->setNestRenderBins(false);
    state->setAttribute(createProgram(), kAlwaysOn);
    state->addUniform(new osg::Uniform("oe_sprite_texture", 0));
    // The source colour is added as it is, so the bitmap's colours must already be multiplied by
    // their alpha.
    state->setAttributeAndModes(new osg::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA), kAlwaysOn);
    // A default PolygonMode fills, which keeps sprites solid over a wireframe scene.
    state->setAttribute(new osg::PolygonMode, kAlwaysOn);
    state->setMode(GL_DEPTH_TEST, kAlwaysOff);
    state->setMode(GL_CULL_FACE, kAlwaysOff);
    return state;
}

Sprite::Sprite(const Bitmap& bitmap)
{
    setUseDisplayList(false);
    setVertexArray(cornersOf(bitmap.area()));
    setTexCoordArray(0, cornersOf({0, 0, 1, 1}));
    addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, 4));
    getOrCreateStateSet()->setTextureAttribute(0, createTexture(bitmap.image()), kAlwaysOn);
}

void Sprite::show(osgUtil::CullVisitor& cull, const osg::Vec2f& offset)
{
    const osg::Viewport& viewport = *cull.getViewport();
    // OSG applies the left matrix first, so the offset is in pixels. Bottom and top are swapped to
    // make y grow downwards: in a view of 800 by 600, (0, 0) goes to (-1, 1) and (800, 600) to (1,
    // -1).
    const osg::Matrix pixelsToClip = osg::Matrix::translate(offset.x(), offset.y(), 0) *
                                     osg::Matrix::ortho2D(0, viewport.width(), viewport.height(), 0);
    // The texture's state must be pushed first, because addDrawable() files the drawable under the
    // state that is current.
    cull.pushStateSet(getStateSet());
    cull.addDrawable(this, new osg::RefMatrix(pixelsToClip));
    cull.popStateSet();
}

} // namespace osgEarth::Util::Controls
