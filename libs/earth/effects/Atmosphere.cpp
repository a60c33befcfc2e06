/*
 * Supplies a light model of the air as GLSL: one string declares its uniforms, radii and
 * functions, the other defines the functions. withAtmosphere() puts the declarations before a
 * piece of shader code, and addAtmosphere() gives a program the definitions as a shader of their
 * own. Code that calls the functions needs both, or its program does not link.
 */
#include "earth/effects/Atmosphere.h"

#include "earth/shading/VirtualProgram.h"

namespace osgEarth::Util {
namespace {

// A signature changed here must change in the model too. Points are in kilometres from the
// planet's centre. Directions and oe_sky_sun must be unit vectors in planet space, as their dot
// products serve as cosines. oe_sky_spanInAir() holds distances at 0 or more: a start inside the
// air enters at 0, and a ray that misses it gets two equal distances.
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
// The gas and the haze on a short, straight way, in kilometres of sea-level air.
vec2 oe_sky_columnBetween(vec3 from, vec3 to);
// The light that a column of air at a point, which that much sunlight reaches, sends to an eye that looks
// into it in a direction; and the share that it lets through.
vec3 oe_sky_scatter(vec2 column, vec3 point, vec3 sunlight, vec3 direction, out vec3 clearness);
// How much of white that light makes on the screen, before gamma.
vec3 oe_sky_expose(vec3 light);
)";

// Straight up from the ground, the gas column is about 8 km; along the level it is some 35.4 times
// that, or 283 km. For a falling ray, the exponent grows as its lowest point sinks underground;
// the limit of 20 keeps exp() finite, yet lets the clearness fall to practically 0. In
// oe_sky_columnBetween(), equal heights give a mean of 1 without a division by zero. The floor of
// 1e-9 under the depth likewise makes an empty column send no light, rather than divide 0 by 0.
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

vec2 oe_sky_columnBetween(vec3 from, vec3 to)
{
    vec2 heights = vec2(oe_sky_heightOf(from), oe_sky_heightOf(to));
    vec2 climb = abs(heights.y - heights.x) / kScaleHeights;
    // Close to (1 - exp(-climb)) / climb, the mean density as a share of that at the lower end.
    vec2 mean = (2.0 + climb) / (2.0 + climb * (2.0 + climb));
    return exp(-min(heights.x, heights.y) / kScaleHeights) * mean * distance(from, to);
}

vec3 oe_sky_scatter(vec2 column, vec3 point, vec3 sunlight, vec3 direction, out vec3 clearness)
{
    // Both phase functions average 1.
    const float g = kHazeAnisotropy;
    float towardsSun = dot(direction, oe_sky_sun);
    float gasPhase = 0.75 * (1.0 + towardsSun * towardsSun);
    float lobe = inversesqrt(1.0 + g * g - 2.0 * g * towardsSun);
    float hazePhase = (1.0 - g * g) * lobe * lobe * lobe;

    float sunRise = dot(normalize(point), oe_sky_sun);
    float day = smoothstep(-0.1, 0.3, sunRise);
    vec3 glow = mix(kDuskGlow * smoothstep(-0.2, 0.05, sunRise), kDayGlow, day);
    vec3 scattered = kGasScattering * column.x * (sunlight * gasPhase * mix(kDuskGain, 1.0, day) + glow) +
                     kHazeScattering * column.y * (sunlight * hazePhase + glow);

    vec3 depth = max(oe_sky_depthOf(column), 1e-9);
    clearness = exp(-depth);
    return scattered * max(1.0 - clearness, 0.0) / depth;
}

vec3 oe_sky_expose(vec3 light)
{
    return 1.0 - exp(-kNeutralGain * oe_sky_exposure * light);
}
)";

} // namespace

void addAtmosphere(VirtualProgram& program)
{
    // The model needs the declarations too, for their uniforms and radii. GLSL links functions
    // within one stage, so this shader serves calls from vertex shaders only.
    const osg::ref_ptr<osg::Shader> shader = new osg::Shader(osg::Shader::VERTEX, withAtmosphere(kModel));
    shader->setName("oe_sky_atmosphere");
    program.setShader(shader);
}

std::string withAtmosphere(const std::string& code)
{
    // GLSL wants a function declared before it is called, so the declarations lead. The code must
    // then carry no #version line, which only comments and white space may precede.
    return kDeclarations + code;
}

} // namespace osgEarth::Util
