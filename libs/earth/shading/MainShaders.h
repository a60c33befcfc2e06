#pragma once

#include "earth/shading/FixedFunctionState.h"
#include "earth/shading/ProgramParts.h"

namespace osgEarth {

/// The shaders with `main` in them. Each does what the fixed pipeline would in that state, and calls the
/// functions among the pieces, which are sorted.
std::string generateVertexMain(const std::vector<ShaderPiece>& pieces, const FixedFunctionState& fixed);
std::string generateFragmentMain(const std::vector<ShaderPiece>& pieces, const FixedFunctionState& fixed);

/// The lighting function that applies OpenGL's enabled lights.
ShaderPiece generateStandardLighting(const FixedFunctionState& fixed);

/// The sampler uniform through which the fragment `main` reads a texture unit.
std::string samplerNameOfUnit(unsigned unit);

} // namespace osgEarth
