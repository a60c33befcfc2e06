/*
 * Draws the sky and lights the scene from within a map node's cull traversal. Each call takes the
 * current Moment, places its sun as light 0, and culls the backdrop and then the node's own
 * subgraph under two state sets: one fixed at construction, the other belonging to that time of
 * day. The sun must be placed before the subgraph is traversed, so that a ShadowCaster below can
 * find it. Threads share only the current Moment, which a mutex guards.
 */
#include "earth/effects/SkyCullCallback.h"

#include "earth/effects/Atmosphere.h"
#include "earth/effects/SkyBackdrop.h"
#include "earth/effects/SkyLighting.h"
#include "earth/shading/VirtualProgram.h"
#include "earth/terrain/MapNode.h"

#include <osgUtil/CullVisitor>

namespace osgEarth::Util {
namespace {

using Clock = std::chrono::system_clock;

/// The heavens turn by less than a pixel in this time.
constexpr std::chrono::seconds kMomentLength{2};

// Only the rotation is kept, as it is applied to directions. For a projected map centred at
// latitude and longitude 0, the earth's X axis becomes the world's Z axis, straight up. The
// identity is returned for a globe, and also when the centre cannot be converted.
osg::Matrixd earthToWorld(const MapNode& mapNode)
{
    const GeoPoint centre = mapNode.getMap()->getProfile()->getExtent().getCentroid();
    osg::Matrixd localToEarth;
    if (mapNode.isGeocentric() ||
        !centre.transform(SpatialReference::wgs84()).createLocalToWorld(localToEarth))
        return {};
    return osg::Matrixd::rotate(localToEarth.getRotate().inverse());
}

/// Kilometres, with the poles pulled out so that the ellipsoid becomes a sphere.
osg::Vec3f worldToPlanet(const MapNode& mapNode)
{
    constexpr double kKilometresPerMetre = 1e-3;
    // About 1.00336, which takes a pole from 6356.75 km out to the equator's 6378.14 km.
    const double stretch =
        mapNode.isGeocentric() ? osg::WGS_84_RADIUS_EQUATOR / osg::WGS_84_RADIUS_POLAR : 1.0;
    return osg::Vec3d(1.0, 1.0, stretch) * kKilometresPerMetre;
}

osg::ref_ptr<osg::StateSet> createStateSet(const MapNode& mapNode, const SkyOptions& options,
                                           const SimpleSkySettings& settings)
{
    osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
    stateSet->addUniform(new osg::Uniform("oe_sky_flat", !mapNode.isGeocentric()));
    stateSet->addUniform(new osg::Uniform("oe_sky_worldToPlanet", worldToPlanet(mapNode)));
    stateSet->addUniform(new osg::Uniform("oe_sky_ambient", *options.ambient()));
    stateSet->addUniform(
        new osg::Uniform("oe_sky_exposure", *settings.exposure() / SimpleSkySettings::kNeutralExposure));

    VirtualProgram& program = *VirtualProgram::getOrCreate(stateSet);
    addAtmosphere(program);
    addSkyLighting(program, *settings.atmosphericLighting());
    return stateSet;
}

std::vector<Star> starsOf(const Config& config)
{
    if (!config.value("star_file").empty())
        if (auto stars = readStars(config.path("star_file")))
            return std::move(*stars);
    // Reached when no star file is named and also when the named one yields no stars list.
    return makeUpStars();
}

osg::Matrix3 rotationOf(const osg::Matrixf& m)
{
    // The elements keep their order, so that matrix times vector in GLSL equals OSG's vector times
    // matrix.
    return {m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), m(2, 0), m(2, 1), m(2, 2)};
}

} // namespace

SkyCullCallback::SkyCullCallback(const MapNode& mapNode, const ConfigOptions& options)
    : _options(options), _earthToWorld(earthToWorld(mapNode))
{
    const Config config = options.getConfig();
    SimpleSkySettings settings;
    settings.readSettings(config);
    _stateSet = createStateSet(mapNode, _options, settings);
    _backdrop = createSkyBackdrop(starsOf(config), *settings.allowWireframe());
    // Needs _options and _earthToWorld to be set already. If the hours are fixed, this moment is
    // never replaced.
    _moment = momentAt(Clock::now());
}

void SkyCullCallback::operator()(osg::Node* node, osg::NodeVisitor* visitor)
{
    osgUtil::CullVisitor& cull = *visitor->asCullVisitor();
    const Moment moment = currentMoment();
    cull.addPositionedAttribute(cull.getModelViewMatrix(), moment.sun);

    cull.pushStateSet(_stateSet);
    cull.pushStateSet(moment.uniforms);
    _backdrop->accept(cull);
    // Carries on to the node's children, which would not be drawn otherwise.
    traverse(node, visitor);
    cull.popStateSet();
    cull.popStateSet();
}

SkyCullCallback::Moment SkyCullCallback::currentMoment()
{
    const std::lock_guard lock(_momentMutex);
    const Clock::time_point now = Clock::now();
    // The absolute difference also catches a clock that was set back.
    if (!_options.hours().isSet() && std::chrono::abs(now - _moment.time) > kMomentLength)
        _moment = momentAt(now);
    // The copy holds its own references, so the state survives if another thread replaces _moment
    // during this cull.
    return _moment;
}

SkyCullCallback::Moment SkyCullCallback::momentAt(Clock::time_point time) const
{
    const Ephemeris heavens =
        _options.hours().isSet() ? Ephemeris::atEquinox(*_options.hours()) : Ephemeris::at(time);
    const osg::Vec3f sun = heavens.sun * _earthToWorld;
    // Stars turn against the earth: at a sidereal angle of 90 degrees, one on the celestial X axis
    // stands over 90 degrees west.
    const osg::Matrixd starsToWorld =
        osg::Matrixd::rotate(-heavens.siderealAngle, osg::Z_AXIS) * _earthToWorld;

    Moment moment{time, new osg::StateSet, new osg::Light(0)};
    moment.uniforms->addUniform(new osg::Uniform("oe_sky_sun", sun));
    moment.uniforms->addUniform(new osg::Uniform("oe_sky_starsToWorld", rotationOf(starsToWorld)));
    const float ambient = *_options.ambient();
    // With w = 0 the sun is a direction, the same from everywhere.
    moment.sun->setPosition({sun, 0.0f});
    moment.sun->setAmbient({ambient, ambient, ambient, 1.0f});
    return moment;
}

} // namespace osgEarth::Util
