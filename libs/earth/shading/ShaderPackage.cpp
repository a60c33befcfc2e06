#include "earth/shading/ShaderPackage.h"

#include "earth/core/StringUtils.h"
#include "earth/shading/ShaderSource.h"
#include "earth/shading/VirtualProgram.h"

#include <limits>
#include <sstream>

namespace osgEarth {
namespace {

struct Pragma
{
    std::string name;
    std::string value;
};

/// Empty unless the line is "#pragma vp_<something> <value>".
std::optional<Pragma> parsePragma(const std::string& line)
{
    const std::vector<std::string> words = tokenize(line, " \t\"");
    if (words.size() < 3 || words[0] != "#pragma" || !startsWith(words[1], "vp_"))
        return std::nullopt;
    return Pragma{words[1], words[2]};
}

std::optional<ShaderComp::FunctionLocation> parseLocation(const std::string& text)
{
    static const std::map<std::string, ShaderComp::FunctionLocation> locations = {
        {"vertex_model", ShaderComp::LOCATION_VERTEX_MODEL},
        {"vertex_view", ShaderComp::LOCATION_VERTEX_VIEW},
        {"vertex_clip", ShaderComp::LOCATION_VERTEX_CLIP},
        {"fragment_coloring", ShaderComp::LOCATION_FRAGMENT_COLORING},
        {"fragment_lighting", ShaderComp::LOCATION_FRAGMENT_LIGHTING}};
    const auto found = locations.find(text);
    return found == locations.end() ? std::nullopt : std::optional(found->second);
}

std::optional<float> parseOrder(const std::string& text)
{
    // The extremes of float put such a function before or after those of ordinary orders at its
    // location. Two that are both "first" tie, and then run in the order they were added.
    if (text == "first")
        return std::numeric_limits<float>::lowest();
    if (text == "last")
        return std::numeric_limits<float>::max();
    return text.empty() ? 1.0f : parse<float>(text);
}

} // namespace

void ShaderPackage::add(const std::string& name, const std::string& source)
{
    _sources[name] = source;
}

void ShaderPackage::replace(const std::string& marker, const std::string& text)
{
    _replacements[marker] = text;
}

void ShaderPackage::define(const std::string& name, bool defined)
{
    _defines[name] = defined;
}

bool ShaderPackage::load(VirtualProgram* program, const std::string& name) const
{
    const auto source = _sources.find(name);
    if (!program || source == _sources.end())
        return false;

    std::map<std::string, std::string> pragmas;
    std::string code;
    std::istringstream lines(expand(source->second));
    for (std::string line; std::getline(lines, line); code += '\n') {
        const std::optional<Pragma> pragma = parsePragma(line);
        if (!pragma)
            code += line;
        else if (pragma->name != "vp_define")
            pragmas[pragma->name] = pragma->value;
        else if (_defines.count(pragma->value) && _defines.at(pragma->value))
            code += "#define " + pragma->value;
    }

    const std::string& entryPoint = pragmas["vp_entryPoint"];
    const auto location = parseLocation(pragmas["vp_location"]);
    const auto order = parseOrder(pragmas["vp_order"]);
    // Nothing has been written to the program yet, so a refused source leaves it as it was.
    if (entryPoint.empty() || !location || !order)
        return false;
    program->setFunction(entryPoint, code, *location, *order);
    return true;
}

std::string ShaderPackage::expand(std::string source) const
{
    // Backwards, so that "$UNIT" does not take the start of "$UNIT2".
    for (auto replacement = _replacements.rbegin(); replacement != _replacements.rend(); ++replacement)
        replaceIn(source, replacement->first, replacement->second);
    // Comes after the replacements, so that a marker's text may itself hold a #version line or one
    // of the common markers.
    return completeShaderSource(source);
}

} // namespace osgEarth
