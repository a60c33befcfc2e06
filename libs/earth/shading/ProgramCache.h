#pragma once

#include "earth/shading/ProgramLinker.h"

#include <osg/GLObjects>

#include <cstdint>

namespace osgEarth {

class VirtualProgram;

/// The linked programs of one graphics context, which empties it on closing. Only that context's draw thread
/// uses it, so it has no lock.
class ProgramCache : public osg::GraphicsObjectManager
{
public:
    explicit ProgramCache(unsigned contextID);

    static ProgramCache& of(osg::State& state);

    /// Puts into use the program for the path that ends in `nearest`, and for the state's modes.
    void apply(const VirtualProgram& nearest, osg::State& state);

    void flushDeletedGLObjects(double, double&) override {}
    void flushAllDeletedGLObjects() override {}
    void deleteAllGLObjects() override;
    void discardAllGLObjects() override;

private:
    /// Tells paths apart without a look at their sources.
    using PathKey = std::pair<FixedFunctionState, std::vector<std::uint64_t>>;
    using Combination = std::pair<FixedFunctionState, ProgramParts>;

    void readPath(const VirtualProgram& nearest, osg::State& state);
    const osg::Program* findProgram(osg::State& state);
    const osg::Program* findOrLinkCombination(osg::State& state);

    ProgramLinker _linker;
    std::map<Combination, osg::ref_ptr<osg::Program>> _programs;
    std::map<PathKey, const osg::Program*> _programsByPath;
    const osg::ref_ptr<osg::Program> _fixedPipeline = new osg::Program;

    /// Of the path being applied; members so that their memory is used again.
    std::vector<const VirtualProgram*> _path;
    PathKey _key;
};

} // namespace osgEarth
