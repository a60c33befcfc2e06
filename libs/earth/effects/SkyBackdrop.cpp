/*
 * Draws the sky as three drawables whose vertices are parameters that shaders turn into directions
 * and colours. createSkyBackdrop groups air, stars and sun in that order under state that turns
 * off depth testing and escapes the near and far planes. For each vertex, oe_sky_place finds the
 * eye in planet coordinates, and the drawable's own oe_sky_paint supplies the direction and sets
 * the colour. The air overwrites the background, and the other two add to it, so the drawing order
 * has to be kept.
 */
#include "earth/effects/SkyBackdrop.h"

#include "earth/effects/Atmosphere.h"
#include "earth/shading/VirtualProgram.h"

#include <osg/BlendFunc>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/PolygonMode>

#include <limits>

namespace osgEarth::Util {
namespace {

// PROTECTED keeps an OVERRIDE further up the scene graph, such as a viewer's lighting switch, from
// changing the sky.
constexpr unsigned kAlwaysOn = osg::StateAttribute::ON | osg::StateAttribute::PROTECTED;
constexpr unsigned kAlwaysOff = osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED;
// Bins are drawn in ascending order, so this one precedes the terrain and models in higher bins.
constexpr int kRenderBin = -100'000;

// Each kind of drawable defines oe_sky_paint, which sets the colour of gl_Vertex and returns its direction.
constexpr const char* kPlaceCode = R"(
vec3 oe_sky_paint(vec3 eye);

void oe_sky_place(inout vec4 vertex)
{
    // Over a flat map the sky is always that of a low flight, since there is no limb to see from above.
    const float kHighestOverFlatMap = 3.0;
    vec3 eye = oe_sky_toPlanet(osg_ViewMatrixInverse[3].xyz);
    float radius = max(length(eye), kGroundRadius + 0.002);
    if (oe_sky_flat)
        radius = min(radius, kGroundRadius + kHighestOverFlatMap);
    vertex = vec4(mat3(osg_ViewMatrix) * oe_sky_paint(normalize(eye) * radius), 1.0);
}
)";

// A perspective projection has 0 in its last element and an orthographic one has 1. A clip depth
// of 0 lies between the near and far planes wherever w is positive. The point (2, 2, 2, 1) is
// outside the clip volume, so in an orthographic view every primitive vanishes.
constexpr const char* kClipCode = R"(
void oe_sky_escapeClipPlanes(inout vec4 vertex)
{
    bool perspective = gl_ProjectionMatrix[3][3] == 0.0;
    vertex = perspective ? vec4(vertex.xy, 0.0, vertex.w) : vec4(2.0, 2.0, 2.0, 1.0);
}
)";

// An eye at twice the sphere's radius sees it graze at atan(1, sqrt(3)) = 30 degrees from straight
// down; on or below the surface the angle is 90. In oe_sky_glow, `root` is a signed square root of
// distance: with 10 steps over a span of 0 to 100 km that is lowest at its start, the steps end at
// 1, 4, 9 and so on to 100 km. They run outwards from the eye, so `clearness` dims each step's
// light by the air in front of it.
constexpr const char* kSharedCode = R"(
// The angle from straight down at which a ray from the eye grazes a sphere.
float oe_sky_grazing(vec3 eye, float radius)
{
    return atan(radius, sqrt(max((length(eye) - radius) * (length(eye) + radius), 0.0)));
}

// The brightness of the sky in a direction, and the share of starlight that gets through it.
vec3 oe_sky_glow(vec3 eye, vec3 direction, int steps, out vec3 clearness)
{
    // Steps grow with the square of their distance from the ray's lowest point, where the air is thickest.
    vec2 span = oe_sky_spanInAir(eye, direction);
    float nearest = clamp(-dot(eye, direction), span.x, span.y);
    vec3 lowest = eye + direction * nearest;
    float root = -sqrt(nearest - span.x);
    float stride = (sqrt(span.y - nearest) - root) / float(steps);

    vec3 light = vec3(0.0);
    clearness = vec3(1.0);
    for (int i = 0; i < steps; ++i, root += stride) {
        vec3 along = root + stride * vec3(0.0, 0.5, 1.0);
        along *= abs(along);
        vec3 middle = lowest + direction * along.y;
        vec2 column = oe_sky_columnBetween(lowest + direction * along.x, lowest + direction * along.z);
        vec3 sunlight = oe_sky_clearness(middle, oe_sky_sun);
        vec3 through;
        light += clearness * oe_sky_scatter(column, middle, sunlight, direction, through);
        clearness *= through;
    }
    return oe_sky_expose(light);
}
)";

// The mesh follows the horizon and the sun, so that its vertices are dense where the colour changes fast.
// x runs from -1 to 1 round the horizon, with the sun at 0. y is 0 on the horizon and 1 where the air ends;
// below 0, a skirt of the horizon's colour fills the gap to coarse or missing terrain.
constexpr const char* kAirCode = R"(
uniform vec3 oe_sky_worldToPlanet;
const float kPi = 3.14159265;
const float kSkirtKilometres = 120.0;

vec3 oe_sky_paint(vec3 eye)
{
    vec3 up = normalize(eye);
    vec3 side = cross(up, oe_sky_sun);
    side = normalize(dot(side, side) > 1e-8 ? side : cross(up, vec3(0.48, 0.6, 0.64)));
    float azimuth = kPi * gl_Vertex.x * mix(0.3, 1.0, abs(gl_Vertex.x));
    vec3 level = cross(side, up) * cos(azimuth) + side * sin(azimuth);

    float horizon = oe_sky_grazing(eye, kGroundRadius);
    float top = length(eye) > kAirRadius ? oe_sky_grazing(eye, kAirRadius) : kPi;
    float angle = mix(horizon, top, pow(max(gl_Vertex.y, 1e-6), 2.5));
    vec3 clearness;
    vec3 glow = oe_sky_glow(eye, level * sin(angle) - up * cos(angle), 10, clearness);
    gl_FrontColor = vec4(sqrt(glow), 1.0);

    if (gl_Vertex.y < 0.0) {
        float bottom = oe_sky_flat ? 0.0 : oe_sky_grazing(eye, kGroundRadius - kSkirtKilometres);
        angle = mix(horizon, bottom, -gl_Vertex.y);
        gl_FrontColor.rgb *= 1.0 + gl_Vertex.y;
    }
    vec3 direction = level * sin(angle) - up * cos(angle);
    return normalize(direction / oe_sky_worldToPlanet);
}
)";

// Stars of magnitude 2.5 or brighter have full brightness, and one of 4.5 has 2^-1.1 = 0.47. The
// sky's blue glow drowns them: at 0.05 only e^-3, a twentieth, is left. Those below the horizon
// turn black, which adds nothing when blended. The tint comes from the unrotated direction, so
// that a star keeps it as the sky turns.
constexpr const char* kStarCode = R"(
uniform mat3 oe_sky_starsToWorld;

vec3 oe_sky_paint(vec3 eye)
{
    vec3 direction = oe_sky_starsToWorld * gl_Vertex.xyz;
    float magnitude = gl_MultiTexCoord0.x;
    vec3 clearness;
    float glow = oe_sky_glow(eye, direction, 2, clearness).b;
    bool risen = -dot(direction, normalize(eye)) < cos(oe_sky_grazing(eye, kGroundRadius));
    float brightness = risen ? min(exp2(0.55 * (2.5 - magnitude)), 1.0) * exp(-60.0 * glow) : 0.0;
    vec3 tint = mix(vec3(1.0, 0.88, 0.75), vec3(0.78, 0.87, 1.0), fract(gl_Vertex.x * 977.0));
    gl_FrontColor = vec4(tint * sqrt(clearness) * brightness, 1.0);
    gl_PointSize = magnitude < 2.5 ? 2.0 : 1.0;
    return direction;
}
)";

// x and y run from -1 to 1 across the sun's halo.
constexpr const char* kSunCode = R"(
out vec2 oe_sky_fromSun;
const float kHaloRadians = 0.06;

vec3 oe_sky_paint(vec3 eye)
{
    vec3 side = normalize(cross(oe_sky_sun, vec3(0.48, 0.6, 0.64)));
    vec3 direction = oe_sky_sun + kHaloRadians * (side * gl_Vertex.x + cross(side, oe_sky_sun) * gl_Vertex.y);
    bool spaceAhead = length(eye) > kAirRadius && dot(eye, oe_sky_sun) > 0.0;
    gl_FrontColor = vec4(spaceAhead ? vec3(1.0) : sqrt(oe_sky_clearness(eye, oe_sky_sun)), 1.0);
    oe_sky_fromSun = gl_Vertex.xy;
    return direction;
}
)";

// Lengths are shares of the halo's 0.06 radians, so the disc's soft edge lies between 0.0048 and
// 0.0066 radians. The halo fades with the fifth power, to 0.03 halfway out, and is 0 from radius 1
// on, which leaves the quad's corners invisible.
constexpr const char* kSunDiscCode = R"(
in vec2 oe_sky_fromSun;

void oe_sky_shapeSun(inout vec4 color)
{
    float radius = length(oe_sky_fromSun);
    float disc = 1.0 - smoothstep(0.08, 0.11, radius);
    float halo = pow(max(1.0 - radius, 0.0), 5.0);
    color.rgb *= vec3(1.0, 0.96, 0.88) * (6.0 * disc + halo);
}
)";

/// Its vertices are parameters for `paintCode`, and no positions.
osg::ref_ptr<osg::Geometry> createDrawable(osg::Vec3Array* vertices, osg::PrimitiveSet* primitives,
                                           const char* paintCode)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setUseVertexBufferObjects(true);
    geometry->setUseDisplayList(false);
    geometry->setVertexArray(vertices);
    geometry->addPrimitiveSet(primitives);
    // A box round the parameters would have no relation to where the shader puts the vertices, and
    // would distort the scene's bounds and clip planes.
    geometry->setComputeBoundingBoxCallback(new osg::Drawable::ComputeBoundingBoxCallback); // An empty box.
    geometry->setCullingActive(false);
    // kPlaceCode declares oe_sky_paint, so the drawable's definition can follow it. The direction
    // is only rotated into view space and never moved by the eye's position, so the sky travels
    // with the eye. The eye is kept at least 2 m above the ground sphere, which the horizon's
    // angle relies on.
    VirtualProgram::getOrCreate(geometry->getOrCreateStateSet())
        ->setFunction("oe_sky_place", withAtmosphere(std::string(kSharedCode) + kPlaceCode + paintCode),
                      ShaderComp::LOCATION_VERTEX_VIEW);
    return geometry;
}

/// Adds the drawable's light to what is behind it.
void makeLuminous(osg::Geometry& geometry)
{
    geometry.getStateSet()->setAttributeAndModes(new osg::BlendFunc(GL_ONE, GL_ONE), kAlwaysOn);
}

// Builds the grid that kAirCode bends round the eye. Columns crowd towards the sun: x = 0.5 is
// 58.5 degrees from it, not 90. Rows crowd towards the horizon: y = 0.5 is only 18% of the way up
// to where the air ends.
osg::ref_ptr<osg::Geometry> createAir()
{
    constexpr int kColumns = 72;
    constexpr int kRows = 36;
    constexpr int kSkirtRows = 2;

    const osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    // Rows -2 and -1 give y = -1 and -0.5 for the skirt, row 0 is the horizon and row 36 gives y =
    // 1. The first and last columns, x = -1 and 1, meet opposite the sun and close the ring.
    for (int row = -kSkirtRows; row <= kRows; ++row)
        for (int column = 0; column <= kColumns; ++column)
            vertices->push_back(
                {2.0f * column / kColumns - 1.0f, float(row) / (row < 0 ? kSkirtRows : kRows), 0});

    // The 39 rows of 73 vertices make 2847, well within 16-bit indices.
    const osg::ref_ptr<osg::DrawElementsUShort> triangles = new osg::DrawElementsUShort(GL_TRIANGLES);
    constexpr int kAbove = kColumns + 1;
    // Each cell becomes two triangles; the first cell's are 0, 1, 73 and 1, 74, 73.
    for (int row = 0; row < kSkirtRows + kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            for (const int corner : {0, 1, kAbove, 1, kAbove + 1, kAbove})
                triangles->push_back(row * kAbove + column + corner);

    osg::ref_ptr<osg::Geometry> air = createDrawable(vertices, triangles, kAirCode);
    // The air replaces the background instead of adding to it, so it would erase anything of the
    // sky drawn before it.
    air->getStateSet()->setMode(GL_BLEND, kAlwaysOff);
    return air;
}

osg::ref_ptr<osg::Geometry> createStars(const std::vector<Star>& stars)
{
    const osg::ref_ptr<osg::Vec3Array> directions = new osg::Vec3Array;
    const osg::ref_ptr<osg::FloatArray> magnitudes = new osg::FloatArray;
    for (const Star& star : stars) {
        directions->push_back(star.direction);
        magnitudes->push_back(star.magnitude);
    }
    osg::ref_ptr<osg::Geometry> points =
        createDrawable(directions, new osg::DrawArrays(GL_POINTS, 0, int(stars.size())), kStarCode);
    // The star shader reads the magnitude from gl_MultiTexCoord0.x, so both arrays must stay in
    // the same order.
    points->setTexCoordArray(0, magnitudes);
    // Without this mode OpenGL ignores the gl_PointSize that the shader writes.
    points->getStateSet()->setMode(GL_VERTEX_PROGRAM_POINT_SIZE, osg::StateAttribute::ON);
    makeLuminous(*points);
    return points;
}

osg::ref_ptr<osg::Geometry> createSun()
{
    const osg::Vec3 corners[] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    osg::ref_ptr<osg::Geometry> sun = createDrawable(new osg::Vec3Array(std::size(corners), corners),
                                                     new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, 4), kSunCode);
    // createDrawable has already made the program; this adds the fragment stage that only the sun
    // needs.
    VirtualProgram::get(sun->getStateSet())
        ->setFunction("oe_sky_shapeSun", kSunDiscCode, ShaderComp::LOCATION_FRAGMENT_COLORING);
    makeLuminous(*sun);
    return sun;
}

} // namespace

osg::ref_ptr<osg::Node> createSkyBackdrop(const std::vector<Star>& stars, bool allowWireframe)
{
    const osg::ref_ptr<osg::Group> backdrop = new osg::Group;
    backdrop->addChild(createAir());
    backdrop->addChild(createStars(stars));
    backdrop->addChild(createSun());

    osg::StateSet& state = *backdrop->getOrCreateStateSet();
    // This kind of bin draws in the order of the cull traversal, which is that of the children
    // added above.
    state.setRenderBinDetails(kRenderBin, "TraversalOrderBin");
    // With the depth test off nothing is written to the depth buffer either, so whatever is drawn
    // later covers the sky.
    for (const GLenum mode : {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING})
        state.setMode(mode, kAlwaysOff);
    // The default polygon mode is filled, and being protected it withstands a wireframe override
    // from above.
    if (!allowWireframe)
        state.setAttribute(new osg::PolygonMode, kAlwaysOn);
    // The highest possible order puts this after other functions of the clip stage, which could
    // otherwise change the depth again.
    VirtualProgram::getOrCreate(&state)->setFunction("oe_sky_escapeClipPlanes", kClipCode,
                                                     ShaderComp::LOCATION_VERTEX_CLIP,
                                                     std::numeric_limits<float>::max());
    return backdrop;
}

} // namespace osgEarth::Util
