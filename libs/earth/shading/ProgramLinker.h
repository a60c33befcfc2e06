#pragma once

#include "earth/shading/FixedFunctionState.h"
#include "earth/shading/ProgramParts.h"

#include <osg/Program>

#include <set>

namespace osgEarth {

/// Turns the merged parts of a path into a program, on the thread of the current context.
class ProgramLinker
{
public:
    /// Leaves out each piece that does not compile or link, and warns of it the first time.
    /// The program is linked and in use on return.
    osg::ref_ptr<osg::Program> link(ProgramParts parts, const FixedFunctionState& fixed, osg::State& state);

private:
    std::vector<ShaderPiece> soundPieces(const std::vector<ShaderPiece>& pieces,
                                         const FixedFunctionState& fixed, osg::State& state);

    std::set<ShaderPiece> _reported;
};

} // namespace osgEarth
