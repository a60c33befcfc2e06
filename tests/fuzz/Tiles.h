#pragma once

#include "earth/geo/TileKey.h"

#include <osg/Vec2d>

namespace fuzz {

/// Where the rasters and masks of the seeds lie, 116 E 40 N, as shares of a globe's width and height from its
/// north-west corner.
inline const osg::Vec2d kSite((116.0 + 180.0) / 360.0, (90.0 - 40.0) / 180.0);

/// The key that holds a place, which is given as kSite is.
inline osgEarth::TileKey keyAt(const osg::Vec2d& place, unsigned level, const osgEarth::Profile& profile)
{
    level = std::min(level, profile.getMaxLOD());
    unsigned wide = 0, high = 0;
    profile.getNumTiles(level, wide, high);
    return {level, unsigned(place.x() * wide), unsigned(place.y() * high), &profile};
}

} // namespace fuzz
