#pragma once

#include <cmath>

namespace osgEarth {

constexpr double kFullTurn = 360.0;

/// The name of a meridian that is nearest to a centre. All of its names give the very same result.
inline double longitudeNear(double centre, double longitude)
{
    return longitude - kFullTurn * std::floor((longitude - centre) / kFullTurn + 0.5);
}

} // namespace osgEarth
