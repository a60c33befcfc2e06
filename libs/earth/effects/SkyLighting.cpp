#include "earth/effects/SkyLighting.h"

#include "earth/effects/Atmosphere.h"
#include "earth/shading/VirtualProgram.h"

namespace osgEarth::Util {
namespace {

// All that is costly is done per vertex. Colours on the screen are taken as the square root of light.
constexpr const char* kVertexCode = R"(
uniform float oe_sky_ambient;
out vec3 oe_sky_upView;
out vec3 oe_sky_sunlight;
out vec3 oe_sky_fill;
out vec3 oe_sky_haze;
out vec3 oe_sky_visibility;

const float kSunShare = 0.95;
const vec3 kSkyShare = vec3(0.17, 0.19, 0.24);
// A map is there to be read, so steep views and thin air get only these shares of the true haze.
const float kHazeFromAbove = 0.25;
const float kThinHaze = 0.15;

void oe_sky_lookThroughAir(vec3 point, vec3 toEye, float distance)
{
    float range = min(distance, oe_sky_spanInAir(point, toEye).y);
    vec3 clearness;
    vec3 light = oe_sky_scatter(point + toEye * range, -toEye, range, 2, clearness);
    float share = mix(1.0, kHazeFromAbove, smoothstep(0.0, 0.25, abs(dot(normalize(point), toEye))));
    share *= mix(1.0, kThinHaze, clearness.g);
    oe_sky_haze = oe_sky_expose(light * share);
    oe_sky_visibility = oe_sky_exposure * mix(vec3(1.0), clearness, share) * (1.0 - oe_sky_haze);
}

void oe_sky_lightVertex(inout vec4 vertex)
{
    vec3 point = oe_sky_toPlanet((osg_ViewMatrixInverse * vertex).xyz);
    vec3 up = normalize(point);
    float sunRise = dot(up, oe_sky_sun);
    oe_sky_upView = mat3(osg_ViewMatrix) * up;
    oe_sky_fill = mix(kSkyShare * smoothstep(-0.15, 0.12, sunRise), vec3(1.0), oe_sky_ambient);
    oe_sky_sunlight = vec3(kSunShare * (1.0 - oe_sky_ambient) * smoothstep(-0.03, 0.02, sunRise));
    oe_sky_haze = vec3(0.0);
    oe_sky_visibility = vec3(oe_sky_exposure);

    if (kThroughAir) {
        const vec3 kClearnessAtNoon = vec3(0.93, 0.87, 0.76);
        oe_sky_sunlight *= sqrt(min(oe_sky_clearness(point, oe_sky_sun) / kClearnessAtNoon, 1.0));
        float distance = max(length(vertex.xyz), 1e-3);
        oe_sky_lookThroughAir(point, mat3(osg_ViewMatrixInverse) * vertex.xyz / -distance, distance * 1e-3);
    }
}
)";

constexpr const char* kFragmentCode = R"(
uniform mat4 osg_ViewMatrix;
uniform vec3 oe_sky_sun;
in vec3 vp_VertexView;
in vec3 oe_sky_upView;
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
    vec3 fill = oe_sky_fill * (0.85 + 0.15 * dot(vp_Normal, oe_sky_upView));

    vec3 lit = vp_reflect(color.rgb, fill * kAmbientShareOfFill,
                          fill * (1.0 - kAmbientShareOfFill) + sunlight * facing,
                          sunlight * vp_highlight(toSun, normalize(-vp_VertexView)));
    color.rgb = sqrt(max(lit * lit * oe_sky_visibility + oe_sky_haze, 0.0));
}
)";

/// After the functions that move vertices.
constexpr float kVertexOrder = 10.0f;

} // namespace

void addSkyLighting(VirtualProgram& program, bool throughAir)
{
    const std::string choice =
        throughAir ? "const bool kThroughAir = true;" : "const bool kThroughAir = false;";
    program.setFunction("oe_sky_lightVertex", withAtmosphere(choice + kVertexCode),
                        ShaderComp::LOCATION_VERTEX_VIEW, kVertexOrder);
    program.setFunction(VirtualProgram::kLightingFunction, kFragmentCode,
                        ShaderComp::LOCATION_FRAGMENT_LIGHTING);
}

} // namespace osgEarth::Util
