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
/// It takes the place of an osg::Program in a state set, so a model's own program, even an empty one, wins
/// below it. Any thread may change it, also while it is being drawn.
///
/// Each source is compiled on its own, as GLSL 3.30 in the compatibility profile, and declares all it uses:
///
/// - A value that goes from the vertex to the fragment stage is `out vec4 name;` in every vertex source that
///   writes or reads it, and `in vec4 name;` (read-only) in every fragment source that reads it.
/// - A value that the sources of one stage share is a plain global, `vec3 name;`, without an initialiser.
/// - `vec3 vp_Normal;` is such a plain global in both stages, never `in` or `out`. It is in model space at
///   LOCATION_VERTEX_MODEL and a unit vector in view space from then on. Functions may write it.
/// - `in vec3 vp_VertexView;` is the fragment's position in view space.
///
/// The first colouring function gets the unlit colour of the surface: that of the vertex or the material,
/// with the 2-D textures that the state sets bind and enable. A texture that a drawable binds by itself is
/// left to its own functions.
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
