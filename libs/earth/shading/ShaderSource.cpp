/*
 * Fills in the common markers of a GLSL source and then settles its #version line, in that order
 * because the version number may itself come from a marker.
 */
#include "earth/shading/ShaderSource.h"

#include "earth/core/StringUtils.h"

namespace osgEarth {

std::string completeShaderSource(std::string source)
{
    replaceIn(source, "$GLSL_VERSION_STR", "330");
    replaceIn(source, "$GLSL_DEFAULT_PRECISION_FLOAT", "");
    replaceIn(source, "%EOL%", "\n");

    const size_t start = source.find("#version");
    if (start == std::string::npos)
        return kGlslVersionLine + source;

    // Without the profile, Mesa knows neither gl_NormalMatrix nor gl_MultiTexCoord0.
    const std::string line = source.substr(start, source.find('\n', start) - start);
    // "#version 430" or "#version 330 core" has other words and stays.
    if (tokenize(line, " \t") == std::vector<std::string>{"#version", "330"})
        source.replace(start, line.size() + 1, kGlslVersionLine);
    return source;
}

} // namespace osgEarth
