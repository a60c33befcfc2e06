#pragma once

#include "earth/geo/GeoExtent.h"

#include <vector>

namespace osgEarth {

class Profile;

/// The rectangle, in a profile's spatial reference, that holds the data of an extent in any other.
/// Not valid when there is none.
GeoExtent footprintIn(const Profile& profile, const GeoExtent& data);

/// Where the samples of a height field lie, in the order of its heights. Two tiles get the very same numbers
/// along the edge that they share.
std::vector<osg::Vec3d> samplePositions(const GeoExtent& extent, unsigned columns, unsigned rows);

} // namespace osgEarth
