/*
 * Writes the GLSL text of the two main shaders and of the standard lighting, by filling "$"
 * markers in templates with lines that depend on the fixed-function state and on the pieces. The
 * vertex main hands normal, position and texture coordinates to the fragment main, which textures
 * the diffuse colour, then calls the colouring functions and last the lighting functions. The
 * standard lighting calls back into helpers that the fragment main defines. Names shared between
 * templates are matched only when the shaders are compiled and linked, so they have to be changed
 * together.
 */
#include "earth/shading/MainShaders.h"

#include "earth/core/StringUtils.h"
#include "earth/shading/ShaderSource.h"
#include "earth/shading/VirtualProgram.h"

namespace osgEarth {
namespace {

using Fixed = FixedFunctionState;

// The functions of each group get the vertex in their own space: model, view, then clip. They may
// also change the global vp_Normal, which is brought to unit length before the view functions see
// it; the 1e-30 keeps a zero normal at zero instead of dividing by zero. Texture coordinates come
// after the view functions, because the eye-linear and sphere-map kinds are made from the vertex
// that those leave behind.
constexpr const char* kVertexMain = R"(
vec3 vp_Normal;
out vec3 vp_NormalView;
out vec3 vp_VertexView;
$DECLARATIONS
vec4 vp_sphereMap(vec3 vertexView)
{
    vec3 ray = reflect(normalize(vertexView), vp_Normal);
    return vec4(ray.xy / (2.0 * length(ray + vec3(0.0, 0.0, 1.0))) + 0.5, 0.0, 1.0);
}

void main()
{
    vec4 vertex = gl_Vertex;
    vp_Normal = gl_Normal;
    gl_FrontColor = gl_Color;
$MODEL_FUNCTIONS
    vertex = gl_ModelViewMatrix * vertex;
    vp_Normal = gl_NormalMatrix * vp_Normal;
    vp_Normal *= inversesqrt(max(dot(vp_Normal, vp_Normal), 1e-30));
$VIEW_FUNCTIONS
$TEXTURE_COORDINATES
    vp_NormalView = vp_Normal;
    vp_VertexView = vertex.xyz / vertex.w;
    gl_ClipVertex = vertex;
    vertex = gl_ProjectionMatrix * vertex;
$CLIP_FUNCTIONS
    gl_Position = vertex;
}
)";

constexpr const char* kFragmentMain = R"(
in vec3 vp_NormalView;
vec3 vp_Normal;
float vp_DirectLight;
$DECLARATIONS
#define VP_MATERIAL(member) ($BACK_FACE ? gl_BackMaterial.member : gl_FrontMaterial.member)

vec4 vp_textured(vec4 color)
{
$COMBINE_TEXELS
    return color;
}

float vp_highlight(vec3 toLight, vec3 toEye)
{
    if (!$SHINY || dot(vp_Normal, toLight) <= 0.0)
        return 0.0;
    return pow(max(dot(vp_Normal, normalize(toLight + toEye)), 1e-6), VP_MATERIAL(shininess));
}

// The fixed pipeline lights the material first and textures it afterwards. Whatever the colouring functions
// have changed since is lit as matte paint.
vec3 vp_reflect(vec3 color, vec3 ambient, vec3 diffuse, vec3 specular)
{
    vec3 lit = $EMISSION.rgb + $AMBIENT.rgb * ambient + $DIFFUSE.rgb * diffuse + $SPECULAR.rgb * specular;
    vec3 paint = color - vp_textured($DIFFUSE).rgb;
    return vp_textured(vec4(min(lit, 1.0), 1.0)).rgb + paint * min(ambient + diffuse, 1.0);
}

void main()
{
    vp_Normal = vp_NormalView * inversesqrt(max(dot(vp_NormalView, vp_NormalView), 1e-30));
    if ($BACK_FACE)
        vp_Normal = -vp_Normal;
    vp_DirectLight = 1.0;
$READ_TEXELS
    vec4 color = vp_textured($DIFFUSE);
$COLORING_FUNCTIONS
$LIGHTING_FUNCTIONS
    gl_FragColor = color;
}
)";

// A shader of its own, so it has to declare what it uses of the fragment main. vp_DirectLight
// scales diffuse and specular light but not ambient, so at 0 a fragment still shows its ambient
// light. A lamp's share falls with distance: with attenuation 1, 0 and 0.01, at a range of 10, it
// is 1 / (1 + 0 + 1) = 0.5. A cutoff above 90 degrees, such as OpenGL's initial 180, means that
// there is no cone.
constexpr const char* kStandardLighting = R"(
in vec3 vp_VertexView;
vec3 vp_Normal;
float vp_DirectLight;
float vp_highlight(vec3 toLight, vec3 toEye);
vec3 vp_reflect(vec3 color, vec3 ambient, vec3 diffuse, vec3 specular);

// The unit vector towards a lamp, and the share of its light that its distance and its cone leave.
vec4 vp_towardsLamp(int i)
{
    vec3 offset = gl_LightSource[i].position.xyz / gl_LightSource[i].position.w - vp_VertexView;
    float range = length(offset);
    float share = 1.0 / (gl_LightSource[i].constantAttenuation + gl_LightSource[i].linearAttenuation * range +
                         gl_LightSource[i].quadraticAttenuation * range * range);
    if (gl_LightSource[i].spotCutoff <= 90.0) {
        float along = dot(-offset / range, normalize(gl_LightSource[i].spotDirection));
        share *= along < gl_LightSource[i].spotCosCutoff ? 0.0 : pow(along, gl_LightSource[i].spotExponent);
    }
    return vec4(offset / range, share);
}

void vp_lighting(inout vec4 color)
{
    vec3 ambient = gl_LightModel.ambient.rgb;
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    vec4 towards;
$ADD_LIGHTS
    color.rgb = vp_reflect(color.rgb, ambient, diffuse * vp_DirectLight, specular * vp_DirectLight);
}
)";

// For a directional light the position is itself the direction towards it, and distance takes
// nothing away, hence the share of 1.
constexpr const char* kTowardsDirectional =
    "    towards = vec4(normalize(gl_LightSource[$N].position.xyz), 1.0);";
constexpr const char* kTowardsPositional = "    towards = vp_towardsLamp($N);";
// Follows one of the two lines above, which sets `towards` anew for each light. The share in its w
// dims the ambient part as well. The eye is taken to lie along the view's z axis for every
// fragment.
constexpr const char* kAddLight = R"(
    ambient += gl_LightSource[$N].ambient.rgb * towards.w;
    diffuse += gl_LightSource[$N].diffuse.rgb * towards.w * max(dot(vp_Normal, towards.xyz), 0.0);
    specular += gl_LightSource[$N].specular.rgb * towards.w * vp_highlight(towards.xyz, vec3(0.0, 0.0, 1.0));
)";

// The map hands out markers in alphabetical order, so no marker may be the beginning of another:
// the shorter would come first and spoil the longer.
std::string fillIn(std::string text, const std::map<std::string, std::string>& markers)
{
    for (const auto& [marker, replacement] : markers)
        replaceIn(text, marker, replacement);
    return text;
}

std::string numbered(const std::string& text, unsigned number)
{
    return fillIn(text, {{"$N", std::to_string(number)}});
}

/// Joins what `lineFor` gives for each unit in use, with the unit's number in place of "$N".
template <typename LineFor>
std::string forEachTexture(const Fixed& fixed, const LineFor& lineFor)
{
    std::string lines;
    // Units go in ascending order because each combines its texel with the colour that the one
    // before has left. Numbers are kept, not closed up: with units 0 and 2 in use, the names end
    // in 0 and 2.
    for (unsigned unit = 0; unit < Fixed::kTextureUnits; ++unit)
        if (fixed.textures[unit].combine != Fixed::Combine::Off)
            lines += numbered(lineFor(fixed.textures[unit]), unit) + '\n';
    return lines;
}

std::string repeatForEachTexture(const Fixed& fixed, const char* line)
{
    return forEachTexture(fixed, [line](const Fixed::Texture&) { return line; });
}

std::string coordinatesOf(const Fixed::Texture& texture)
{
    // A vector times a matrix gives its dot product with each column, so the planes yield s and t,
    // while r is 0 and q is 1. With an S plane of (0.1, 0, 0, 0.5), a vertex at x = 2 and w = 1
    // gets s = 0.7.
    switch (texture.coordinates) {
    case Fixed::Coordinates::ObjectLinear:
        return "gl_Vertex * mat4(gl_ObjectPlaneS[$N], gl_ObjectPlaneT[$N], vec4(0.0), vec4(0, 0, 0, 1))";
    case Fixed::Coordinates::EyeLinear:
        return "vertex * mat4(gl_EyePlaneS[$N], gl_EyePlaneT[$N], vec4(0.0), vec4(0, 0, 0, 1))";
    case Fixed::Coordinates::SphereMap:
        return "vp_sphereMap(vertex.xyz)";
    default:
        return "gl_MultiTexCoord$N";
    }
}

std::string passCoordinates(const Fixed::Texture& texture)
{
    // The brackets matter: without them the texture matrix would be applied to the vertex before
    // the planes are.
    return "    vp_coordinates$N = gl_TextureMatrix[$N] * (" + coordinatesOf(texture) + ");";
}

std::string combinedColor(Fixed::Combine combine)
{
    switch (combine) {
    case Fixed::Combine::Replace:
        return "vp_texel$N.rgb";
    case Fixed::Combine::Decal:
        return "mix(color.rgb, vp_texel$N.rgb, vp_texel$N.a)";
    case Fixed::Combine::Blend:
        return "mix(color.rgb, gl_TextureEnvColor[$N].rgb, vp_texel$N.rgb)";
    case Fixed::Combine::Add:
        return "min(color.rgb + vp_texel$N.rgb, 1.0)";
    // Modulate. Off does not get this far, since forEachTexture() leaves such units out.
    default:
        return "color.rgb * vp_texel$N.rgb";
    }
}

std::string combineTexel(const Fixed::Texture& texture)
{
    std::string code;
    // An alpha texture leaves the colour as it is, and a colour texture leaves the alpha. Decal
    // also keeps the alpha, having used the texel's own to mix the colours. So Replace with a
    // colour-only texture sets rgb and nothing else.
    if (texture.channels != Fixed::Channels::Alpha)
        code += "    color.rgb = " + combinedColor(texture.combine) + ";";
    if (texture.channels != Fixed::Channels::Color && texture.combine != Fixed::Combine::Decal)
        code += texture.combine == Fixed::Combine::Replace ? "    color.a = vp_texel$N.a;"
                                                           : "    color.a *= vp_texel$N.a;";
    return code;
}

std::string materialColor(const std::string& member, bool fromVertex)
{
    return fromVertex ? "gl_Color" : "VP_MATERIAL(" + member + ")";
}

std::string declareFunctions(const std::vector<ShaderPiece>& pieces, osg::Shader::Type stage)
{
    std::string lines;
    // Pieces without a location are not called by a main, so they need no declaration there.
    for (const ShaderPiece& piece : pieces)
        if (piece.location && piece.stage == stage)
            lines += "void " + piece.name + "(inout vec4);\n";
    return lines;
}

std::string callFunctions(const std::vector<ShaderPiece>& pieces, ShaderComp::FunctionLocation location,
                          const std::string& argument)
{
    std::string lines;
    // The calls keep the order of the pieces, so each function works on what the earlier ones made
    // of the argument. An empty location equals none that is asked for.
    for (const ShaderPiece& piece : pieces)
        if (piece.location == location)
            lines.append("    ").append(piece.name).append("(").append(argument).append(");\n");
    return lines;
}

} // namespace

std::string generateVertexMain(const std::vector<ShaderPiece>& pieces, const FixedFunctionState& fixed)
{
    const std::string declarations = declareFunctions(pieces, osg::Shader::VERTEX) +
                                     repeatForEachTexture(fixed, "out vec4 vp_coordinates$N;");
    // The version line has to come before any other code, which is why the templates leave it out.
    return kGlslVersionLine +
           fillIn(kVertexMain,
                  {{"$DECLARATIONS", declarations},
                   {"$MODEL_FUNCTIONS", callFunctions(pieces, ShaderComp::LOCATION_VERTEX_MODEL, "vertex")},
                   {"$VIEW_FUNCTIONS", callFunctions(pieces, ShaderComp::LOCATION_VERTEX_VIEW, "vertex")},
                   {"$CLIP_FUNCTIONS", callFunctions(pieces, ShaderComp::LOCATION_VERTEX_CLIP, "vertex")},
                   {"$TEXTURE_COORDINATES", forEachTexture(fixed, passCoordinates)}});
}

std::string generateFragmentMain(const std::vector<ShaderPiece>& pieces, const FixedFunctionState& fixed)
{
    const std::string declarations =
        declareFunctions(pieces, osg::Shader::FRAGMENT) +
        repeatForEachTexture(fixed,
                             "in vec4 vp_coordinates$N; uniform sampler2D vp_unit$N; vec4 vp_texel$N;");
    // Texels are read once into globals, because vp_textured() runs again in vp_reflect().
    // textureProj() divides by the last coordinate, as the fixed pipeline does.
    const std::string readTexels =
        repeatForEachTexture(fixed, "    vp_texel$N = textureProj(vp_unit$N, vp_coordinates$N);");
    return kGlslVersionLine +
           fillIn(kFragmentMain,
                  {{"$DECLARATIONS", declarations},
                   {"$BACK_FACE", fixed.twoSided ? "!gl_FrontFacing" : "false"},
                   {"$SHINY", toString(fixed.shiny)},
                   {"$AMBIENT", materialColor("ambient", fixed.vertexColor.ambient)},
                   {"$DIFFUSE", materialColor("diffuse", fixed.vertexColor.diffuse || !fixed.lighting)},
                   {"$SPECULAR", materialColor("specular", fixed.vertexColor.specular)},
                   {"$EMISSION", materialColor("emission", fixed.vertexColor.emission)},
                   {"$READ_TEXELS", readTexels},
                   {"$COMBINE_TEXELS", forEachTexture(fixed, combineTexel)},
                   {"$COLORING_FUNCTIONS",
                    callFunctions(pieces, ShaderComp::LOCATION_FRAGMENT_COLORING, "color")},
                   {"$LIGHTING_FUNCTIONS",
                    callFunctions(pieces, ShaderComp::LOCATION_FRAGMENT_LIGHTING, "color")}});
}

ShaderPiece generateStandardLighting(const FixedFunctionState& fixed)
{
    // With every light off this stays empty, which leaves the scene's ambient light and the
    // material's emission.
    std::string addLights;
    for (unsigned number = 0; number < Fixed::kLights; ++number) {
        const Fixed::Light light = fixed.lights[number];
        // A std::string, since the two literals could not be joined with a plus.
        const std::string aim = light == Fixed::Light::Positional ? kTowardsPositional : kTowardsDirectional;
        if (light != Fixed::Light::Off)
            addLights += numbered(aim + kAddLight, number);
    }
    // The fragment main calls a piece by its name, so this name has to be that of the function
    // defined in the template.
    return {VirtualProgram::kLightingFunction,
            kGlslVersionLine + fillIn(kStandardLighting, {{"$ADD_LIGHTS", addLights}}), osg::Shader::FRAGMENT,
            ShaderComp::LOCATION_FRAGMENT_LIGHTING, 1.0f};
}

// Has to match the sampler that generateFragmentMain() declares for the unit.
std::string samplerNameOfUnit(unsigned unit)
{
    return numbered("vp_unit$N", unit);
}

} // namespace osgEarth
