#pragma once

#include <string>

namespace osgEarth {

class VirtualProgram;

/// Named GLSL sources that say, in pragmas, where they belong in a VirtualProgram.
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
};

} // namespace osgEarth
