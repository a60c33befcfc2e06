/*
 * Turns program parts and a fixed-function state into a linked osg::Program, which is in use on
 * the context afterwards. The pieces are first tried out in throwaway programs, and those that
 * fail to compile or link are left out with a warning. The real program is then built from the
 * rest and two mains generated to suit them. All of this needs the state's graphics context to be
 * current.
 */
#include "earth/shading/ProgramLinker.h"

#include "earth/core/Notify.h"
#include "earth/core/StringUtils.h"
#include "earth/shading/MainShaders.h"
#include "earth/shading/VirtualProgram.h"

#include <osg/GLExtensions>
#include <osg/State>

namespace osgEarth {
namespace {

using Pieces = std::vector<ShaderPiece>;

// The mains declare and call the very pieces given, so they have to be generated anew for each
// selection. Otherwise a main would call a function that has been left out.
Pieces withMains(Pieces pieces, const FixedFunctionState& fixed)
{
    const std::string vertexMain = generateVertexMain(pieces, fixed);
    const std::string fragmentMain = generateFragmentMain(pieces, fixed);
    pieces.push_back({"vertex main", vertexMain, osg::Shader::VERTEX, std::nullopt});
    pieces.push_back({"fragment main", fragmentMain, osg::Shader::FRAGMENT, std::nullopt});
    return pieces;
}

/// Links a program only to see whether it can be done. OSG would write its own reports of a failure, with
/// every source in full, each time.
class TrialProgram
{
public:
    explicit TrialProgram(osg::State& state)
        : _gl(*state.get<osg::GLExtensions>()), _program(_gl.glCreateProgram())
    {}
    // A copy would delete the same program name twice.
    TrialProgram(const TrialProgram&) = delete;
    ~TrialProgram() { _gl.glDeleteProgram(_program); }

    /// The log of the compiler or the linker, if one of them fails.
    std::optional<std::string> findError(const Pieces& pieces)
    {
        for (const ShaderPiece& piece : pieces)
            if (!attach(piece))
                return _log;

        GLint linked = GL_FALSE;
        _gl.glLinkProgram(_program);
        _gl.glGetProgramiv(_program, GL_LINK_STATUS, &linked);
        _gl.getProgramInfoLog(_program, _log);
        // The status decides, not the log, as a driver may write remarks about a program that
        // links well.
        return linked ? std::nullopt : std::optional(_log);
    }

private:
    bool attach(const ShaderPiece& piece)
    {
        const GLuint shader = _gl.glCreateShader(piece.stage);
        const char* source = piece.source.c_str();
        GLint compiled = GL_FALSE;
        _gl.glShaderSource(shader, 1, &source, nullptr);
        _gl.glCompileShader(shader);
        _gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        _gl.getShaderInfoLog(shader, _log);
        _gl.glAttachShader(_program, shader);
        _gl.glDeleteShader(shader); // It lasts as long as the program.
        return compiled;
    }

    // Has to stay ahead of _program, whose initialiser already calls through it.
    const osg::GLExtensions& _gl;
    GLuint _program;
    std::string _log;
};

void settleLighting(ProgramParts& parts, const FixedFunctionState& fixed)
{
    // The standard lighting goes in first and the parts are merged on top of it. With lighting
    // off, the function of that name is taken out, so it cannot darken an unlit colour.
    if (fixed.lighting) {
        ProgramParts lit;
        lit.set(generateStandardLighting(fixed));
        lit.merge(parts);
        parts = lit;
    } else {
        parts.remove(VirtualProgram::kLightingFunction);
    }
}

void pointSamplersAtTheirUnits(osg::State& state)
{
    // Samplers start out at unit 0, so without this they would all read the first texture. A unit
    // that the program does not use has location -1 and is skipped. The values stay with the
    // program, so setting them once after linking is enough.
    for (unsigned unit = 0; unit < FixedFunctionState::kTextureUnits; ++unit) {
        const GLint location = state.getUniformLocation(samplerNameOfUnit(unit));
        if (location >= 0)
            state.get<osg::GLExtensions>()->glUniform1i(location, GLint(unit));
    }
}

} // namespace

osg::ref_ptr<osg::Program> ProgramLinker::link(ProgramParts parts, const FixedFunctionState& fixed,
                                               osg::State& state)
{
    settleLighting(parts, fixed);
    // Both the order of calls in the mains and the search in soundPieces() rely on this, so it
    // follows the last change to the pieces.
    parts.sort();

    osg::ref_ptr<osg::Program> program = new osg::Program;
    for (const ShaderPiece& piece : withMains(soundPieces(parts.pieces, fixed, state), fixed)) {
        const osg::ref_ptr<osg::Shader> shader = new osg::Shader(piece.stage, piece.source);
        shader->setName(piece.name);
        program->addShader(shader);
    }
    // Attribute locations take effect only when a program is linked, so they are bound before
    // apply().
    for (const auto& [name, location] : parts.attributeLocations)
        program->addBindAttribLocation(name, location);

    // Links the program and puts it into use; uniforms can be looked up and set only after that.
    program->apply(state);
    pointSamplersAtTheirUnits(state);
    return program;
}

Pieces ProgramLinker::soundPieces(const Pieces& pieces, const FixedFunctionState& fixed, osg::State& state)
{
    // The usual case costs a single trial. Otherwise there is one more for each piece. With A, B
    // and C, of which B is broken, the trials are ABC, A, AB and AC, and A and C remain.
    if (!TrialProgram(state).findError(withMains(pieces, fixed)))
        return pieces;

    // A piece needs only those sorted before it, so the first one to break the program is at fault.
    Pieces sound;
    for (const ShaderPiece& piece : pieces) {
        sound.push_back(piece);
        const std::optional<std::string> error = TrialProgram(state).findError(withMains(sound, fixed));
        if (!error)
            continue;
        sound.pop_back();
        // A piece can fail again under another state or in another combination, but is reported
        // only the first time.
        if (_reported.insert(piece).second)
            OE_WARN << "[VirtualProgram] Drawing without \"" << piece.name << "\": " << trim(error->c_str())
                    << std::endl;
    }
    return sound;
}

} // namespace osgEarth
