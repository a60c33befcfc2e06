#pragma once

#include <string>

namespace osgEarth {

/// The line that every composed shader starts with.
inline constexpr const char* kGlslVersionLine = "#version 330 compatibility\n";

/// Replaces the markers "$GLSL_VERSION_STR", "$GLSL_DEFAULT_PRECISION_FLOAT" and "%EOL%", and gives a source
/// that names no version, or a bare 330, the compatibility profile. Doing so twice changes nothing more.
std::string completeShaderSource(std::string source);

} // namespace osgEarth
