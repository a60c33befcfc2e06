#pragma once

#include <map>
#include <string>

namespace osgEarth {

class VirtualProgram;

/// Named GLSL sources that say, in pragmas, where they belong in a VirtualProgram:
///
///     #pragma vp_entryPoint my_function
///     #pragma vp_location   vertex_model, vertex_view, vertex_clip, fragment_coloring or fragment_lighting
///     #pragma vp_order      a number, first or last; 1 when left out
class ShaderPackage
{
public:
    void add(const std::string& name, const std::string& source);

    /// Has load() replace a marker such as "$MY_UNIT".
    void replace(const std::string& marker, const std::string& text);
    /// Decides whether a "#pragma vp_define NAME" defines its macro.
    void define(const std::string& name, bool defined);

    /// False when there is no source of that name, or its pragmas are unusable.
    bool load(VirtualProgram* program, const std::string& name) const;

private:
    std::string expand(std::string source) const;

    std::map<std::string, std::string> _sources;
    std::map<std::string, std::string> _replacements;
    std::map<std::string, bool> _defines;
};

} // namespace osgEarth
