#pragma once

#include <osg/Shader>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace osgEarth {

namespace ShaderComp {

/// Where in the pipeline a function runs. Each is `void name(inout vec4)`, and gets the vertex in model, view
/// or clip coordinates, or the fragment's colour.
enum FunctionLocation
{
    LOCATION_VERTEX_MODEL = 0,
    LOCATION_VERTEX_VIEW = 1,
    LOCATION_VERTEX_CLIP = 2,
    LOCATION_FRAGMENT_COLORING = 6,
    LOCATION_FRAGMENT_LIGHTING = 7
};

} // namespace ShaderComp

/// One GLSL source: a function that `main` calls, or a shader whose functions others call.
struct ShaderPiece
{
    std::string name;
    std::string source;
    osg::Shader::Type stage = osg::Shader::VERTEX;
    /// Empty for a shader.
    std::optional<ShaderComp::FunctionLocation> location;
    float order = 0.0f;

    bool operator<(const ShaderPiece& other) const;
};

/// What one VirtualProgram holds, or all those on a path together.
struct ProgramParts
{
    /// In the order they were added, which decides between functions of equal order.
    std::vector<ShaderPiece> pieces;
    std::map<std::string, unsigned> attributeLocations;

    /// Replaces any piece of the same name.
    void set(const ShaderPiece& piece);
    void remove(const std::string& name);
    /// Lays the parts of a program that is nearer the drawable over these.
    void merge(const ProgramParts& nearer);
    /// Puts the shaders first, and then the functions as they run.
    void sort();

    bool hasFunctions() const;
    bool operator<(const ProgramParts& other) const;
};

} // namespace osgEarth
