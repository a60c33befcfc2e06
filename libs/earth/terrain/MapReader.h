#pragma once

#include "earth/terrain/MapNode.h"

namespace osgEarth {

/// Builds the map of a map file, whose own "options" override the defaults key by key. A part that cannot
/// be used gives a warning. Throws std::runtime_error with the reason when the file is no map.
osg::ref_ptr<MapNode> readMapFile(const std::string& path, const Config& defaultOptions);

} // namespace osgEarth
