/*
 * Casts shadows by rendering the casters' depth from the light into a texture and letting the
 * receivers compare against it. ShadowCaster::traverse culls the children under the receiver
 * state, then finds where the light was placed, aims the depth camera and culls that too; being a
 * pre-render camera, it still fills its map before the receivers are drawn. Each cull visitor has
 * a ShadowMap with its own texture, camera and uniforms, looked up under a mutex, while the
 * casters are shared by them all. "World" in the matrices means the coordinates of the
 * ShadowCaster node.
 */
#include "earth/effects/ShadowCaster.h"

#include "earth/shading/VirtualProgram.h"

#include <osg/PolygonOffset>
#include <osg/Texture2D>
#include <osgUtil/CullVisitor>

#include <algorithm>

namespace osgEarth::Util {
namespace {

constexpr int kMapSize = 2048;
/// Casters that spread further than this throw shadows only near the eye, or the shadows would be blurs.
constexpr double kMaxRadiusMetres = 2000.0;
/// How far towards the light casters are looked for, in radii of the shadowed region.
constexpr double kDepthInRadii = 4.0;

// The map position can be interpolated between vertices and needs no division by w, because the
// light's projection is orthographic.
constexpr const char* kVertexCode = R"(
uniform mat4 oe_shadow_viewToMap;
uniform float oe_shadow_texelMetres;
vec3 vp_Normal;
out vec3 oe_shadow_coordinates;

void oe_shadow_locate(inout vec4 vertex)
{
    // Looking from a little above the surface keeps it from shadowing itself.
    vec3 lifted = vertex.xyz + vp_Normal * 2.0 * oe_shadow_texelMetres;
    oe_shadow_coordinates = (oe_shadow_viewToMap * vec4(lifted, 1.0)).xyz;
}
)";

constexpr const char* kFragmentCode = R"(
uniform sampler2DShadow oe_shadow_map;
in vec3 oe_shadow_coordinates;
float vp_DirectLight;

void oe_shadow_darken(inout vec4 color)
{
    // Ground beyond the map's depth is behind every caster, and in front of where there is none.
    vec3 at = vec3(oe_shadow_coordinates.xy, min(oe_shadow_coordinates.z, 1.0));
    vp_DirectLight *= texture(oe_shadow_map, at);
}
)";

constexpr float kAfterDisplacement = 10.0f;
constexpr float kBeforeLighting = 0.5f;

osg::ref_ptr<osg::Texture2D> createDepthTexture()
{
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D;
    texture->setTextureSize(kMapSize, kMapSize);
    texture->setInternalFormat(GL_DEPTH_COMPONENT);
    texture->setShadowComparison(true);
    // The map has a single level, whereas OSG's default minification filter would call for
    // mipmaps.
    texture->setFilter(osg::Texture::MIN_FILTER, osg::Texture::LINEAR);
    // Beyond the map's edge the border's depth of 1 passes the comparison, so receivers outside
    // the region are lit instead of repeating the edge texels.
    texture->setWrap(osg::Texture::WRAP_S, osg::Texture::CLAMP_TO_BORDER);
    texture->setWrap(osg::Texture::WRAP_T, osg::Texture::CLAMP_TO_BORDER);
    texture->setBorderColor({1, 1, 1, 1});
    return texture;
}

osg::ref_ptr<osg::Camera> createDepthCamera(osg::Texture2D* texture)
{
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    // The view matrix is the light's alone, but levels of detail are still chosen from the main
    // eye, so casters match what is seen.
    camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF_INHERIT_VIEWPOINT);
    // OSG would otherwise tighten the projection to the casters, and the map would no longer agree
    // with the matrix that aim() gives the receivers.
    camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    camera->setRenderOrder(osg::Camera::PRE_RENDER);
    camera->setRenderTargetImplementation(osg::Camera::FRAME_BUFFER_OBJECT);
    camera->setImplicitBufferAttachmentMask(0, 0);
    camera->setDrawBuffer(GL_NONE);
    camera->setReadBuffer(GL_NONE);
    camera->setClearMask(GL_DEPTH_BUFFER_BIT);
    camera->setViewport(0, 0, kMapSize, kMapSize);
    camera->attach(osg::Camera::DEPTH_BUFFER, texture);

    constexpr unsigned kForced = osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE;
    osg::StateSet& state = *camera->getOrCreateStateSet();
    // An empty program displaces those of the casters, since only depth is wanted here.
    state.setAttribute(new osg::Program, kForced);
    // Pushes the stored depth away from the light, which along with the lift in the vertex code
    // keeps surfaces from shadowing themselves.
    state.setAttributeAndModes(new osg::PolygonOffset(1.0f, 4.0f), kForced);
    return camera;
}

/// The world-space position of the light of that number which was placed last in this frame.
std::optional<osg::Vec4d> findLight(osgUtil::CullVisitor& cull, int number, const osg::Matrixd& viewToWorld)
{
    std::optional<osg::Vec4d> position;
    for (const auto& [attribute, toView] :
         cull.getCurrentRenderStage()->getPositionalStateContainer()->getAttrMatrixList()) {
        const auto* light = dynamic_cast<const osg::Light*>(attribute.get());
        // The position was recorded with the model-view matrix it was placed under, so it goes
        // through that to view space and on to world space. Without a matrix it is in view space
        // already.
        if (light && light->getLightNum() == number)
            position = osg::Vec4d(light->getPosition()) * (toView ? *toView * viewToWorld : viewToWorld);
    }
    return position;
}

osg::BoundingSphered regionToShadow(const osg::BoundingSphere& casters, const osg::Matrixd& viewToWorld)
{
    // The sphere's centre is 1600 m ahead of the eye and its radius 2000 m, so it reaches from 400
    // m behind the eye to 3600 m in front.
    if (casters.radius() > kMaxRadiusMetres)
        return {osg::Vec3d(0.0, 0.0, -0.8 * kMaxRadiusMetres) * viewToWorld, kMaxRadiusMetres};
    // Bounds are single precision, which is half a metre on the earth's surface.
    return {casters.center(), casters.radius() + 1.0};
}

} // namespace

/// The depth of the casters as the light sees them, and the state that makes receivers look it up.
class ShadowCaster::ShadowMap : public osg::Referenced
{
public:
    // The unit is fixed when the map is made: changing it on the ShadowCaster later affects only
    // maps that are made afterwards.
    ShadowMap(osg::Node* casters, int unit)
    {
        const osg::ref_ptr<osg::Texture2D> texture = createDepthTexture();
        camera = createDepthCamera(texture);
        camera->addChild(casters);

        receiverState->setTextureAttribute(unit, texture);
        receiverState->addUniform(new osg::Uniform("oe_shadow_map", unit));
        receiverState->addUniform(_viewToMap);
        receiverState->addUniform(_texelMetres);
        VirtualProgram& program = *VirtualProgram::getOrCreate(receiverState);
        program.setFunction("oe_shadow_locate", kVertexCode, ShaderComp::LOCATION_VERTEX_VIEW,
                            kAfterDisplacement);
        program.setFunction("oe_shadow_darken", kFragmentCode, ShaderComp::LOCATION_FRAGMENT_LIGHTING,
                            kBeforeLighting);
    }

    void aim(const osg::Vec4d& light, const osg::BoundingSphered& region, const osg::Matrixd& viewToWorld)
    {
        // With w = 0 the light is a direction and the region's centre drops out; with w = 1 it is
        // a point, and this is the way to it from the centre.
        osg::Vec3d toLight = osg::Vec3d(light.x(), light.y(), light.z()) - region.center() * light.w();
        toLight.normalize();
        // The up vector must not be parallel to the line of sight, so a light near the zenith
        // takes the X axis.
        const osg::Vec3d up = std::abs(toLight.z()) < 0.9 ? osg::Z_AXIS : osg::X_AXIS;
        const double radius = region.radius();
        camera->setViewMatrixAsLookAt(region.center(), region.center() - toLight, up);
        // The camera sits at the region's centre, hence the negative near plane: for a radius of
        // 100 m, depth runs from 400 m towards the light to 100 m beyond the centre.
        camera->setProjectionMatrixAsOrtho(-radius, radius, -radius, radius, -kDepthInRadii * radius, radius);

        // OSG applies the left matrix first, so -1 becomes 0 and 1 becomes 2 before halving, which
        // gives the 0 to 1 of texture coordinates.
        const osg::Matrixd clipToMap = osg::Matrixd::translate(1, 1, 1) * osg::Matrixd::scale(0.5, 0.5, 0.5);
        _viewToMap->set(
            osg::Matrixf(viewToWorld * camera->getViewMatrix() * camera->getProjectionMatrix() * clipToMap));
        _texelMetres->set(float(2.0 * radius / kMapSize));
    }

    osg::ref_ptr<osg::Camera> camera;
    const osg::ref_ptr<osg::StateSet> receiverState = new osg::StateSet;

private:
    const osg::ref_ptr<osg::Uniform> _viewToMap = new osg::Uniform("oe_shadow_viewToMap", osg::Matrixf());
    const osg::ref_ptr<osg::Uniform> _texelMetres = new osg::Uniform("oe_shadow_texelMetres", 0.0f);
};

// Defined here because the vector of maps needs the complete ShadowMap type to release its
// elements.
ShadowCaster::ShadowCaster() = default;
ShadowCaster::~ShadowCaster() = default;

void ShadowCaster::traverse(osg::NodeVisitor& visitor)
{
    osgUtil::CullVisitor* cull = visitor.asCullVisitor();
    if (!cull || !_light || !_casters->getBound().valid())
        return osg::Group::traverse(visitor);

    ShadowMap& map = shadowMapOf(*cull);
    cull->pushStateSet(map.receiverState);
    osg::Group::traverse(visitor);
    // The state is popped before the depth camera is visited, so that the map is not bound for
    // reading while it is rendered into.
    cull->popStateSet();

    // Only now, as one of the children may have placed the light.
    const osg::Matrixd viewToWorld = osg::Matrixd::inverse(*cull->getModelViewMatrix());
    const osg::Vec4d light =
        findLight(*cull, _light->getLightNum(), viewToWorld).value_or(_light->getPosition());
    // The uniforms may change after the receivers were culled, as they are not read until drawing.
    map.aim(light, regionToShadow(_casters->getBound(), viewToWorld), viewToWorld);
    map.camera->accept(visitor);
}

ShadowCaster::ShadowMap& ShadowCaster::shadowMapOf(osgUtil::CullVisitor& visitor)
{
    const std::lock_guard lock(_shadowMapsMutex);
    // Entries of deleted visitors go first, or a new visitor at a reused address could be taken
    // for the old one.
    const auto isOrphan = [](const auto& entry) { return !entry.first.valid(); };
    _shadowMaps.erase(std::remove_if(_shadowMaps.begin(), _shadowMaps.end(), isOrphan), _shadowMaps.end());

    for (const auto& [owner, map] : _shadowMaps)
        if (owner == &visitor)
            return *map;
    // The reference outlives the lock: other threads may move the vector's entries, but the map
    // itself stays where it is on the heap.
    return *_shadowMaps.emplace_back(&visitor, new ShadowMap(_casters, _unit)).second;
}

void ShadowCaster::releaseGLObjects(osg::State* state) const
{
    // The base class reaches only the children, and the depth cameras and receiver states are not
    // among them.
    osg::Group::releaseGLObjects(state);
    const std::lock_guard lock(_shadowMapsMutex);
    for (const auto& [owner, map] : _shadowMaps) {
        map->camera->releaseGLObjects(state);
        map->receiverState->releaseGLObjects(state);
    }
}

} // namespace osgEarth::Util
