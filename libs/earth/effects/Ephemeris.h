#pragma once

#include <osg/Vec3d>

#include <chrono>

namespace osgEarth::Util {

/// How the heavens stand over the earth at one moment.
struct Ephemeris
{
    /// Good to a hundredth of a degree in this century.
    static Ephemeris at(std::chrono::system_clock::time_point time);
    /// A day on which the sun is over the equator, and over Greenwich at 12 o'clock UTC.
    static Ephemeris atEquinox(double hours);

    /// The unit vector towards the sun, in earth-centred coordinates.
    osg::Vec3d sun;
    /// The right ascension that is over Greenwich, in radians.
    double siderealAngle = 0.0;
};

/// The unit vector at a longitude and latitude, or a right ascension and declination, in radians.
osg::Vec3d directionAt(double longitude, double latitude);

} // namespace osgEarth::Util
