/*
 * Installs the shaders that light surfaces by sun and sky and veil them in haze. The vertex stage
 * works out sunlight, fill, haze and visibility, and the fragment stage combines the interpolated
 * values with the normal, the material and the shadow. The path through the air is cut off where
 * the air ends, so an eye in space adds no haze beyond that. Both stages rely on the atmosphere's
 * uniforms, such as the sun's direction.
 */
#include "earth/effects/SkyLighting.h"

#include "earth/effects/Atmosphere.h"
#include "earth/shading/VirtualProgram.h"

namespace osgEarth::Util {
namespace {

// All that is costly is done per vertex. Colours on the screen are taken as the square root of light.
constexpr const char* kVertexCode = R"(
uniform float oe_sky_ambient;
vec3 vp_Normal;
out vec3 oe_sky_sunlight;
out vec3 oe_sky_fill;
out vec3 oe_sky_haze;
out vec3 oe_sky_visibility;

const float kSunShare = 0.95;
const vec3 kSkyShare = vec3(0.17, 0.19, 0.24);
// A map is there to be read, so steep views and thin air get only these shares of the true haze.
const float kHazeFromAbove = 0.25;
const float kThinHaze = 0.15;

// One sample of the sunlight, taken low on the way to the eye, serves the haze and the surface alike.
void oe_sky_lookThroughAir(vec3 point, vec3 toEye, float range)
{
    const vec3 kClearnessAtNoon = vec3(0.95, 0.90, 0.80);
    vec3 way = toEye * min(range, oe_sky_spanInAir(point, toEye).y);
    vec3 bend = point + 0.25 * way;
    vec2 column = oe_sky_columnBetween(point, bend) + oe_sky_columnBetween(bend, point + way);
    vec3 low = point + 0.08 * way;
    vec3 sunlight = oe_sky_clearness(low, oe_sky_sun);
    oe_sky_sunlight *= sqrt(min(sunlight / kClearnessAtNoon, 1.0));

    vec3 clearness;
    vec3 light = oe_sky_scatter(column, low, sunlight, -toEye, clearness);
    float share = mix(1.0, kHazeFromAbove, smoothstep(0.0, 0.25, abs(dot(normalize(point), toEye))));
    share *= mix(1.0, kThinHaze, clearness.g);
    oe_sky_haze = oe_sky_expose(light * share);
    oe_sky_visibility *= mix(vec3(1.0), clearness, share) * (1.0 - oe_sky_haze);
}

void oe_sky_lightVertex(inout vec4 vertex)
{
    vec3 fromEye = mat3(osg_ViewMatrixInverse) * vertex.xyz;
    vec3 point = oe_sky_toPlanet(osg_ViewMatrixInverse[3].xyz + fromEye);
    vec3 up = normalize(point);
    float sunRise = dot(up, oe_sky_sun);
    // The fill comes more from above, so that shapes show in the shade.
    float openness = 0.85 + 0.15 * dot(mat3(osg_ViewMatrixInverse) * vp_Normal, up);
    oe_sky_fill = openness * mix(kSkyShare * smoothstep(-0.15, 0.12, sunRise), vec3(1.0), oe_sky_ambient);
    oe_sky_sunlight = vec3(kSunShare * (1.0 - oe_sky_ambient) * smoothstep(-0.03, 0.02, sunRise));
    oe_sky_haze = vec3(0.0);
    oe_sky_visibility = vec3(oe_sky_exposure);

    float metres = max(length(fromEye), 1e-3);
    if (kThroughAir)
        oe_sky_lookThroughAir(point, fromEye / -metres, metres * 1e-3);
}
)";

// Shadows reach this through vp_DirectLight, which scales the sunlight and its highlight but not
// the fill. The bend leaves 0 and 1 alone and lifts a facing of 0.5 to 0.5 * 1.7 / 1.35 = 0.63.
// Screen colours are squared into light before the haze is added, then rooted again: a lit value
// of 0.5 with visibility 0.8 and haze 0.04 gives sqrt(0.25 * 0.8 + 0.04) = 0.49.
constexpr const char* kFragmentCode = R"(
uniform mat4 osg_ViewMatrix;
uniform vec3 oe_sky_sun;
in vec3 vp_VertexView;
in vec3 oe_sky_sunlight;
in vec3 oe_sky_fill;
in vec3 oe_sky_haze;
in vec3 oe_sky_visibility;
vec3 vp_Normal;
float vp_DirectLight;
float vp_highlight(vec3 toLight, vec3 toEye);
vec3 vp_reflect(vec3 color, vec3 ambient, vec3 diffuse, vec3 specular);

// The rest of the fill counts as diffuse light. Many materials, those of highlights among them, have their
// colour only in the diffuse term, and would lose it in the shade.
const float kAmbientShareOfFill = 0.15;

void vp_lighting(inout vec4 color)
{
    vec3 toSun = mat3(osg_ViewMatrix) * oe_sky_sun;
    vec3 sunlight = oe_sky_sunlight * vp_DirectLight;
    // Bent upwards, as gamma would, so that a low sun still lights the ground.
    float facing = max(dot(vp_Normal, toSun), 0.0);
    facing *= 1.7 / (1.0 + 0.7 * facing);

    vec3 lit = vp_reflect(color.rgb, oe_sky_fill * kAmbientShareOfFill,
                          oe_sky_fill * (1.0 - kAmbientShareOfFill) + sunlight * facing,
                          sunlight * vp_highlight(toSun, normalize(-vp_VertexView)));
    color.rgb = sqrt(max(lit * lit * oe_sky_visibility + oe_sky_haze, 0.0));
}
)";

/// After the functions that move vertices.
constexpr float kVertexOrder = 10.0f;

} // namespace

void addSkyLighting(VirtualProgram& program, bool throughAir)
{
    // The choice is compiled in as a constant and must precede the code that tests it. Without air
    // the haze stays 0 and the visibility is the exposure alone, but the sunlight still fades out
    // as the sun sets.
    const std::string choice =
        throughAir ? "const bool kThroughAir = true;" : "const bool kThroughAir = false;";
    // The order matters because distance and haze are measured from the vertex as it arrives here;
    // a function that moved it later would leave them wrong for its final place.
    program.setFunction("oe_sky_lightVertex", withAtmosphere(choice + kVertexCode),
                        ShaderComp::LOCATION_VERTEX_VIEW, kVertexOrder);
    program.setFunction(VirtualProgram::kLightingFunction, kFragmentCode,
                        ShaderComp::LOCATION_FRAGMENT_LIGHTING);
}

} // namespace osgEarth::Util
