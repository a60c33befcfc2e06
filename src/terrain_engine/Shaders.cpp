/*
 * Holds the GLSL that draws a tile's layers, and adds terrain functions and colour filters to a
 * state set's program. Data passes down a chain: the model-space function unpacks vertex
 * attributes, the view-space one turns distance into an opacity, and the fragment one applies that
 * opacity to the layer's texel. The constructor only registers these sources by name, and its user
 * sets the replacements and loads them. The terrain functions and colour filters bypass that
 * package and go straight into the VirtualProgram.
 */
#include "terrain_engine/Shaders.h"

#include "earth/shading/VirtualProgram.h"

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

// Runs first, so that later vertex functions can read its outputs. The unit marks are replaced by
// numbers before compilation: a primary unit of 0 yields gl_MultiTexCoord0. The attribute packs
// the up vector in xyz and the height in w.
constexpr const char* kVertModel = R"(#version $GLSL_VERSION_STR
$GLSL_DEFAULT_PRECISION_FLOAT
#pragma vp_entryPoint oe_mp_vertModel
#pragma vp_location   vertex_model
#pragma vp_order      first

in vec4 oe_terrain_attr;
out vec4 oe_layer_texc;
out vec4 oe_layer_tilec;
out vec3 oe_UpVectorView;
out float oe_mp_terrainElev;

void oe_mp_vertModel(inout vec4 vertexModel)
{
    oe_layer_texc = gl_MultiTexCoord$MP_PRIMARY_UNIT;
    oe_layer_tilec = gl_MultiTexCoord$MP_SECONDARY_UNIT;
    oe_UpVectorView = gl_NormalMatrix * oe_terrain_attr.xyz;
    oe_mp_terrainElev = oe_terrain_attr.w;
}
)";

// Fades a layer outside its visible range. With a range of 0 to 1000 and an attenuation of 200, a
// vertex at 1050 is 50 outside and gets 1 - 50 / 200 = 0.75. A minimum that is not below the
// maximum means no limit. The division is reached only when the attenuation exceeds a distance of
// at least 0, so the divisor is never 0.
constexpr const char* kVertView = R"(#version $GLSL_VERSION_STR
$GLSL_DEFAULT_PRECISION_FLOAT
#pragma vp_entryPoint oe_mp_vertView
#pragma vp_location   vertex_view
#pragma vp_order      0.5

uniform float oe_layer_minRange;
uniform float oe_layer_maxRange;
uniform float oe_layer_attenuationRange;
out float oe_layer_rangeOpacity;

void oe_mp_vertView(inout vec4 vertexView)
{
    float range = max(-vertexView.z, 0.0);
    float outside = max(oe_layer_minRange - range, range - oe_layer_maxRange);

    if (oe_layer_minRange >= oe_layer_maxRange || (oe_layer_minRange <= range && range < oe_layer_maxRange))
        oe_layer_rangeOpacity = 1.0;
    else if (outside < oe_layer_attenuationRange)
        oe_layer_rangeOpacity = 1.0 - outside / oe_layer_attenuationRange;
    else
        oe_layer_rangeOpacity = 0.0;
}
)";

// A terrain colour with an alpha of 0 or more replaces the incoming colour, and a negative layer
// UID draws that colour without sampling a texture. Otherwise both opacities scale the texel's
// alpha, so 0.5 and 0.5 leave a quarter of it. Layers after the first keep that alpha for the
// blend function of the state set. The pick camera gets zeros, so imagery adds nothing to its
// picture.
constexpr const char* kFrag = R"(#version $GLSL_VERSION_STR
$GLSL_DEFAULT_PRECISION_FLOAT
#pragma vp_entryPoint oe_mp_apply_coloring
#pragma vp_location   fragment_coloring
#pragma vp_order      0.5
#pragma vp_define     MP_USE_BLENDING

uniform bool oe_isPickCamera;
uniform vec4 oe_terrain_color;
uniform sampler2D oe_layer_tex;
uniform int oe_layer_uid;
uniform int oe_layer_order;
uniform float oe_layer_opacity;
in vec4 oe_layer_texc;
in float oe_layer_rangeOpacity;

void oe_mp_apply_coloring(inout vec4 color)
{
    if (oe_terrain_color.a >= 0.0)
        color = oe_terrain_color;

    vec4 texel = color;
    if (oe_layer_uid >= 0) {
        texel = texture2D(oe_layer_tex, oe_layer_texc.st);
        texel.a *= oe_layer_opacity * oe_layer_rangeOpacity;
    }

#ifdef MP_USE_BLENDING
    // No pass has drawn the ground yet, so the first layer is laid over it here.
    if (oe_layer_order == 0)
        texel = mix(color, texel, texel.a);
#endif

    color = oe_isPickCamera ? vec4(0.0) : texel;
}
)";

constexpr const char* kNormalMapVertex = R"(#version $GLSL_VERSION_STR
#pragma vp_entryPoint oe_mp_NormalMap_vertex
#pragma vp_location   vertex_view
#pragma vp_order      0.5

uniform mat4 oe_tile_normalTexMatrix;
out vec4 oe_layer_tilec;
out vec2 oe_normalMapCoords;
out vec3 oe_normalMapBinormal;

void oe_mp_NormalMap_vertex(inout vec4 unused)
{
    oe_normalMapCoords = (oe_tile_normalTexMatrix * oe_layer_tilec).st;
    oe_normalMapBinormal = gl_NormalMatrix * vec3(0.0, 1.0, 0.0);
}
)";

// Order 0.2 puts this before the colouring at 0.5, so functions after it see the bent normal.
// Texels map from 0..1 to -1..1: (0.5, 0.5, 1) becomes (0, 0, 1), which leaves vp_Normal as it
// was. The tangent is derived from the binormal and the old normal, so it must be computed before
// vp_Normal is overwritten.
constexpr const char* kNormalMapFragment = R"(#version $GLSL_VERSION_STR
#pragma vp_entryPoint oe_mp_NormalMap_fragment
#pragma vp_location   fragment_coloring
#pragma vp_order      0.2

uniform sampler2D oe_tile_normalTex;
in vec2 oe_normalMapCoords;
in vec3 oe_normalMapBinormal;
vec3 vp_Normal;

void oe_mp_NormalMap_fragment(inout vec4 color)
{
    vec3 normal = normalize(texture2D(oe_tile_normalTex, oe_normalMapCoords).xyz * 2.0 - 1.0);
    vec3 tangent = normalize(cross(oe_normalMapBinormal, vp_Normal));
    vp_Normal = normalize(mat3(tangent, oe_normalMapBinormal, vp_Normal) * normal);
}
)";

constexpr const char* kSDKVertexHead = R"(#version 330
#pragma vp_name MP Terrain SDK (VS)

in vec4 oe_terrain_attr;
vec3 vp_Normal;

float oe_terrain_getElevation()
{
    return oe_terrain_attr.w;
}
)";

// A fragment can't read the vertex attribute, so the height comes from the varying that
// oe_mp_vertModel writes. This head therefore relies on that function being in the same program.
constexpr const char* kSDKFragmentHead = R"(#version 330
#pragma vp_name MP Terrain SDK (FS)

in float oe_mp_terrainElev;
vec3 vp_Normal;

float oe_terrain_getElevation()
{
    return oe_mp_terrainElev;
}

vec4 oe_terrain_getNormalAndCurvature()
{
    return vec4(vp_Normal, 0.0);
}
)";

// Appended to either head, whose oe_terrain_getElevation() and vp_Normal it uses. The overloads
// with uv ignore it and answer for the current vertex or fragment. For scaling, take column 5, row
// 3, level 3 and a reference level of 1: the factor is 4, so uv (0.5, 0.5) becomes (0.125, 0.125)
// plus (0.25, 0.75), giving (0.375, 0.875). A reference level below the tile's own gives a factor
// under 1, and then no offset applies.
constexpr const char* kSDKOfBothStages = R"(
uniform vec4 oe_tile_key; // column, row from the south, level, radius

float oe_terrain_getElevation(in vec2 uv)
{
    return oe_terrain_getElevation();
}

vec4 oe_terrain_getNormalAndCurvature(in vec2 uv)
{
    return vec4(vp_Normal, 0.0);
}

// From the unit square of this tile into that of its ancestor at the reference level.
vec2 oe_terrain_scaleCoordsToRefLOD(in vec2 uv, in float refLOD)
{
    float factor = exp2(oe_tile_key.z - refLOD);
    vec2 result = uv / factor;
    if (factor >= 1.0)
        result += fract(oe_tile_key.xy / factor);
    return result;
}
)";

constexpr const char* kColorFilterFunction = "oe_mp_apply_filters";
constexpr float kColorFilterOrder = 0.5f;
constexpr const char* kColorFilterTemplate =
    "#version 330 compatibility\n\nuniform int oe_layer_uid; \n$COLOR_FILTER_HEAD"
    "void oe_mp_apply_filters(inout vec4 color) \n{ \n$COLOR_FILTER_BODY} \n";

} // namespace

Shaders::Shaders()
{
    add(vertModel, kVertModel);
    add(vertView, kVertView);
    add(frag, kFrag);
    add(normalMapVertex, kNormalMapVertex);
    add(normalMapFragment, kNormalMapFragment);
}

void installTerrainSDK(osg::StateSet& stateSet)
{
    VirtualProgram* program = VirtualProgram::getOrCreate(&stateSet);
    const auto addShader = [program](const char* name, osg::Shader::Type stage, const std::string& head) {
        const osg::ref_ptr<osg::Shader> shader = new osg::Shader(stage, head + kSDKOfBothStages);
        shader->setName(name);
        program->setShader(shader);
    };
    addShader("oe_terrain_SDK_mp_VS", osg::Shader::VERTEX, kSDKVertexHead);
    addShader("oe_terrain_SDK_mp_FS", osg::Shader::FRAGMENT, kSDKFragmentHead);
    // These slots must agree with the ones that the tile's geometry fills, or the functions above
    // would read other data as up vector and height.
    program->addBindAttribLocation("oe_terrain_attr", kUpAttribute);
    program->addBindAttribLocation("oe_terrain_attr2", kParentAttribute);
}

// Generates one function that branches on oe_layer_uid, since all layers are drawn with the same
// program. The head collects prototypes, because each filter's body lives in a shader of its own
// that filter->install() adds.
void installColorFilters(osg::StateSet& stateSet, const ImageLayerVector& layers)
{
    std::string head, body;
    for (const osg::ref_ptr<ImageLayer>& layer : layers) {
        if (!layer->getEnabled() || layer->getColorFilters().empty())
            continue;
        // Testing the body rather than the loop position keeps the chain valid when the first
        // layers are disabled or have no filters.
        body += body.empty() ? "    if " : "    else if ";
        body += "(oe_layer_uid == " + std::to_string(layer->getUID()) + ") {\n";
        for (const osg::ref_ptr<ColorFilter>& filter : layer->getColorFilters()) {
            head += "void " + filter->getEntryPointFunctionName() + "(inout vec4 color);\n";
            body += "        " + filter->getEntryPointFunctionName() + "(color);\n";
            filter->install(&stateSet);
        }
        body += "    }\n";
    }
    // Without filters no function is installed, which spares each fragment a call that would do
    // nothing.
    if (body.empty())
        return;

    std::string source = kColorFilterTemplate;
    replaceIn(source, "$COLOR_FILTER_HEAD", head);
    replaceIn(source, "$COLOR_FILTER_BODY", body);
    VirtualProgram::getOrCreate(&stateSet)->setFunction(
        kColorFilterFunction, source, ShaderComp::LOCATION_FRAGMENT_COLORING, kColorFilterOrder);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
