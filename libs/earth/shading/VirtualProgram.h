#pragma once

#include "earth/shading/ProgramParts.h"

#include <osg/StateSet>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace osgEarth {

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
///
/// The function named kLightingFunction runs only where GL_LIGHTING is on. Unless a program on the path has
/// its own, it is one of order 1 that applies OpenGL's lights. Lighting functions can use:
///
/// - `float vp_DirectLight;`, the share of direct light that reaches the fragment. A shadow lowers it from 1.
/// - `float vp_highlight(vec3 toLight, vec3 toEye);`, the specular factor for those unit vectors.
/// - `vec3 vp_reflect(vec3 color, vec3 ambient, vec3 diffuse, vec3 specular);`, what the surface, with its
///   material and textures, makes of that much light.
class VirtualProgram : public osg::StateAttribute
{
public:
    static constexpr const char* kLightingFunction = "vp_lighting";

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

    /// A copy of what this program holds now.
    ProgramParts getParts() const;
    /// Changes with every edit. Two programs have the same one only if they hold the same.
    std::uint64_t getRevision() const { return _revision; }

    osg::Object* cloneType() const override { return new VirtualProgram; }
    osg::Object* clone(const osg::CopyOp& copy) const override { return new VirtualProgram(*this, copy); }
    bool isSameKindAs(const osg::Object* other) const override;
    const char* libraryName() const override { return "osgEarth"; }
    const char* className() const override { return "VirtualProgram"; }
    Type getType() const override { return PROGRAM; }
    int compare(const osg::StateAttribute& other) const override;
    void apply(osg::State& state) const override;

protected:
    ~VirtualProgram() override = default;

private:
    template <typename Change>
    void edit(const Change& change);

    mutable std::mutex _mutex;
    ProgramParts _parts;
    std::atomic<std::uint64_t> _revision{0};
};

} // namespace osgEarth
