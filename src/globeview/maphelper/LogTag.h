#pragma once

namespace osgEarth::Util {

/// Starts the log messages of the map-node helper.
constexpr const char* kHelperTag = "[MapNodeHelper2] ";

} // namespace osgEarth::Util
