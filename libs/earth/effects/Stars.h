#pragma once

#include <osg/Vec3f>

#include <optional>
#include <string>
#include <vector>

namespace osgEarth::Util {

struct Star
{
    /// A unit vector: x is towards right ascension 0 on the equator, and z towards the north pole.
    osg::Vec3f direction;
    float magnitude = 0.0f;
};

/// Reads lines of "name, right ascension, declination, magnitude", with angles in degrees. Blank lines and
/// those that start with '#' are skipped. Empty, after a warning, when the file or one of its lines is bad.
std::optional<std::vector<Star>> readStars(const std::string& path);

/// As many and as bright as the naked eye sees, and the same every time.
std::vector<Star> makeUpStars();

} // namespace osgEarth::Util
