#pragma once

#include <string>

namespace osgEarth {
class SpatialReference;
}

namespace osgEarth::Util {

/// An x or y of the spatial reference, to about a metre, whatever the locale.
std::string coordinateText(double value, const SpatialReference& srs);

} // namespace osgEarth::Util
