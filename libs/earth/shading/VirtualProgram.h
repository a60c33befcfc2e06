#pragma once

#include <osg/Shader>
#include <osg/StateSet>

#include <string>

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

/// A part of a shader program. The parts on the path from the root to a drawable are linked into one.
class VirtualProgram : public osg::StateAttribute
{
public:
    VirtualProgram();
    VirtualProgram(const VirtualProgram& other, const osg::CopyOp& copy = osg::CopyOp::SHALLOW_COPY);

    /// Null when the state set has none.
    static VirtualProgram* get(osg::StateSet* stateSet);
    static VirtualProgram* getOrCreate(osg::StateSet* stateSet);

    /// Functions of one location run by ascending order. One replaces any of its name, here or nearer the
    /// root.
    void setFunction(const std::string& name, const std::string& source,
                     ShaderComp::FunctionLocation location, float order = 1.0f);
    /// Adds, under its object name, a shader whose functions others call.
    void setShader(osg::Shader* shader);
    /// Removes the function or shader of that name.
    void removeShader(const std::string& name);

    void addBindAttribLocation(const std::string& name, unsigned location);
};

} // namespace osgEarth
