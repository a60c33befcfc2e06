#pragma once

#include "earth/terrain/MapNode.h"

namespace osgEarth {

/// Writes a map file that gives the same map from where it is written.
/// Throws std::runtime_error with the reason when it cannot; a file that was there is then untouched.
void writeMapFile(const MapNode& mapNode, const std::string& path);

} // namespace osgEarth
