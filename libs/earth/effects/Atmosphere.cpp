#include "earth/effects/Atmosphere.h"

#include "earth/shading/VirtualProgram.h"

namespace osgEarth::Util {
namespace {

constexpr const char* kDeclarations = R"(
uniform mat4 osg_ViewMatrix;
uniform mat4 osg_ViewMatrixInverse;
uniform vec3 oe_sky_sun;
uniform float oe_sky_exposure;
uniform bool oe_sky_flat;

const float kGroundRadius = 6378.137;
const float kAirRadius = kGroundRadius + 90.0;

// Where a world point is in planet space. Every point of a flat map is on top of a planet of its own.
vec3 oe_sky_toPlanet(vec3 world);
// The share of light that gets through from a point to space, in a unit direction.
vec3 oe_sky_clearness(vec3 point, vec3 direction);
// The distances along a ray at which it enters and leaves the air.
vec2 oe_sky_spanInAir(vec3 start, vec3 direction);
// The light that the air on a stretch of a ray sends back to its start, and the share that it lets through.
vec3 oe_sky_scatter(vec3 start, vec3 direction, float range, int steps, out vec3 clearness);
// How much of white that light makes on the screen, before gamma.
vec3 oe_sky_expose(vec3 light);
)";

constexpr const char* kModel = R"(
uniform vec3 oe_sky_worldToPlanet;

// The air is gas (x) and haze (y), each thinning by a factor of e per scale height.
// The coefficients are per kilometre at sea level.
const vec2 kScaleHeights = vec2(8.0, 1.4);
const vec3 kGasScattering = vec3(5.8e-3, 13.5e-3, 33.1e-3);
const float kHazeScattering = 8e-3;
// Ozone, counted here with the gas, is what keeps the twilight blue.
const vec3 kGasExtinction = kGasScattering + vec3(1.8e-3, 2.2e-3, 0.1e-3);
const float kHazeAnisotropy = 0.78;
// Stands in for light that is scattered more than once.
const vec3 kDayGlow = vec3(0.26, 0.38, 0.50);
const vec3 kDuskGlow = vec3(0.07, 0.14, 0.29);
// Stands in for the eye, which adapts as the light fades.
const float kDuskGain = 2.2;
const float kNeutralGain = 1.7;

vec3 oe_sky_toPlanet(vec3 world)
{
    vec3 point = world * oe_sky_worldToPlanet;
    return oe_sky_flat ? vec3(0.0, 0.0, kGroundRadius + point.z) : point;
}

float oe_sky_heightOf(vec3 point)
{
    return max(length(point) - kGroundRadius, 0.0);
}

vec3 oe_sky_depthOf(vec2 column)
{
    return kGasExtinction * column.x + kHazeScattering * column.y;
}

// The air from a point to space, in kilometres of sea-level air. A level ray meets sqrt(pi R / 2 H) times as
// much as a vertical one, and a rising ray is interpolated between the two. A falling ray is the whole line
// through its lowest point, less the part behind; if that point is underground, this is the earth's shadow.
vec2 oe_sky_columnFrom(float height, float rise)
{
    const vec2 kLevel = sqrt(1.5708 * kGroundRadius / kScaleHeights);
    vec2 steep = kLevel * abs(rise);
    vec2 rising = exp(-height / kScaleHeights) * kLevel / (0.55 * steep + sqrt(1.0 + 0.2 * steep * steep));
    float lowest = (kGroundRadius + height) * sqrt(max(1.0 - rise * rise, 0.0)) - kGroundRadius;
    vec2 wholeLine = 2.0 * kLevel * exp(min(-lowest / kScaleHeights, 20.0));
    return kScaleHeights * (rise >= 0.0 ? rising : wholeLine - rising);
}

vec3 oe_sky_clearness(vec3 point, vec3 direction)
{
    return exp(-oe_sky_depthOf(oe_sky_columnFrom(oe_sky_heightOf(point), dot(normalize(point), direction))));
}

vec2 oe_sky_spanInAir(vec3 start, vec3 direction)
{
    float nearest = -dot(start, direction);
    float passing = length(start + direction * nearest);
    float halfChord = sqrt(max((kAirRadius - passing) * (kAirRadius + passing), 0.0));
    return max(vec2(nearest - halfChord, nearest + halfChord), 0.0);
}

// The mean density between two heights.
vec2 oe_sky_densityBetween(float from, float to)
{
    vec2 climb = max(abs(to - from) / kScaleHeights, 1e-2);
    return exp(-min(from, to) / kScaleHeights) * (1.0 - exp(-climb)) / climb;
}

vec3 oe_sky_scatter(vec3 start, vec3 direction, float range, int steps, out vec3 clearness)
{
    // Both phase functions average 1.
    const float g = kHazeAnisotropy;
    float towardsSun = dot(direction, oe_sky_sun);
    float gasPhase = 0.75 * (1.0 + towardsSun * towardsSun);
    float hazePhase = (1.0 - g * g) * pow(1.0 + g * g - 2.0 * g * towardsSun, -1.5);

    // Steps grow with the square of their distance from the ray's lowest point, where the air is thickest.
    float lowest = clamp(-dot(start, direction), 0.0, range);
    float first = -sqrt(lowest);
    float stride = (sqrt(range - lowest) - first) / float(steps);

    vec3 light = vec3(0.0);
    clearness = vec3(1.0);
    float from = 0.0;
    float fromHeight = oe_sky_heightOf(start);
    for (int i = 1; i <= steps; ++i) {
        float root = first + stride * float(i);
        float to = lowest + root * abs(root);
        float toHeight = oe_sky_heightOf(start + direction * to);
        vec2 column = oe_sky_densityBetween(fromHeight, toHeight) * max(to - from, 1e-5);

        root -= 0.5 * stride;
        vec3 middle = start + direction * (lowest + root * abs(root));
        float sunRise = dot(normalize(middle), oe_sky_sun);
        float day = smoothstep(-0.1, 0.3, sunRise);
        vec3 sunlight = oe_sky_clearness(middle, oe_sky_sun);
        vec3 glow = mix(kDuskGlow * smoothstep(-0.2, 0.05, sunRise), kDayGlow, day);
        vec3 scattered = kGasScattering * column.x * (sunlight * gasPhase * mix(kDuskGain, 1.0, day) + glow) +
                         kHazeScattering * column.y * (sunlight * hazePhase + glow);

        vec3 depth = oe_sky_depthOf(column);
        vec3 through = exp(-depth);
        light += clearness * scattered * (1.0 - through) / max(depth, 1e-9);
        clearness *= through;
        from = to;
        fromHeight = toHeight;
    }
    return light;
}

vec3 oe_sky_expose(vec3 light)
{
    return 1.0 - exp(-kNeutralGain * oe_sky_exposure * light);
}
)";

} // namespace

void addAtmosphere(VirtualProgram& program)
{
    const osg::ref_ptr<osg::Shader> shader = new osg::Shader(osg::Shader::VERTEX, withAtmosphere(kModel));
    shader->setName("oe_sky_atmosphere");
    program.setShader(shader);
}

std::string withAtmosphere(const std::string& code)
{
    return kDeclarations + code;
}

} // namespace osgEarth::Util
