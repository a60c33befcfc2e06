/*
 * Computes where the sun stands and how far the earth has turned, from mean elements that grow
 * linearly with time. The sun is placed on the ecliptic, tilted into the equator's frame, then
 * turned into the frame that rotates with the earth.
 */
#include "earth/effects/Ephemeris.h"

#include <osg/Quat>

namespace osgEarth::Util {
namespace {

/// Noon on 1 January 2000, from which the mean elements below count days.
constexpr std::chrono::seconds kEpoch{946'728'000};

double angleAfter(double days, double degreesAtEpoch, double degreesPerDay)
{
    return osg::DegreesToRadians(std::fmod(degreesAtEpoch + degreesPerDay * days, 360.0));
}

} // namespace

Ephemeris Ephemeris::at(std::chrono::system_clock::time_point time)
{
    using Days = std::chrono::duration<double, std::ratio<86'400>>;
    // Fractional, and negative before the epoch.
    const double days = Days(time.time_since_epoch() - kEpoch).count();

    const double meanLongitude = angleAfter(days, 280.460, 0.9856474);
    const double anomaly = angleAfter(days, 357.528, 0.9856003);
    const double obliquity = angleAfter(days, 23.439, -4e-7);
    const double siderealAngle = angleAfter(days, 280.46062, 360.98564737);
    // The orbit is an ellipse, so the true sun runs up to about 1.9 degrees ahead of or behind the
    // mean one.
    const double leadOverMean = osg::DegreesToRadians(1.915 * sin(anomaly) + 0.020 * sin(2.0 * anomaly));

    const osg::Vec3d onEcliptic = directionAt(meanLongitude + leadOverMean, 0.0);
    const osg::Vec3d amongStars = osg::Quat(obliquity, osg::Vec3d(1, 0, 0)) * onEcliptic;
    return {osg::Quat(-siderealAngle, osg::Vec3d(0, 0, 1)) * amongStars, siderealAngle};
}

Ephemeris Ephemeris::atEquinox(double hours)
{
    // At 18 hours this is a quarter turn, which puts the sun over 90 degrees west. The sun's right
    // ascension is 0 at this equinox, so the same angle serves as the sidereal angle.
    const double sinceNoon = (hours / 12.0 - 1.0) * osg::PI;
    return {directionAt(-sinceNoon, 0.0), sinceNoon};
}

osg::Vec3d directionAt(double longitude, double latitude)
{
    return {cos(longitude) * cos(latitude), sin(longitude) * cos(latitude), sin(latitude)};
}

} // namespace osgEarth::Util
