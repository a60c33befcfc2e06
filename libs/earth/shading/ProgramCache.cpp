#include "earth/shading/ProgramCache.h"

#include "earth/shading/VirtualProgram.h"

#include <osg/ContextData>
#include <osg/State>

namespace osgEarth {
namespace {

/// Every edit of a program leaves the keys of its former revision behind. They are cheap to make again.
constexpr size_t kMaxPathKeys = 4096;

/// Kept by an osg::State, which finds it without the lock that guards the contexts' data.
struct CacheShortcut : osg::Referenced
{
    explicit CacheShortcut(unsigned contextID) : cache(osg::get<ProgramCache>(contextID)) {}

    osg::ref_ptr<ProgramCache> cache;
};

} // namespace

ProgramCache::ProgramCache(unsigned contextID) : osg::GraphicsObjectManager("ProgramCache", contextID) {}

ProgramCache& ProgramCache::of(osg::State& state)
{
    return *state.get<CacheShortcut>()->cache;
}

void ProgramCache::apply(const VirtualProgram& nearest, osg::State& state)
{
    readPath(nearest, state);
    const osg::Program* program = findProgram(state);
    const osg::Program::PerContextProgram* inUse = state.getLastAppliedProgramObject();
    // A state that has been reset names no program, whichever is in use.
    if (!inUse || inUse->getProgram() != program)
        program->apply(state);
}

void ProgramCache::readPath(const VirtualProgram& nearest, osg::State& state)
{
    _path.clear();
    for (const osg::State::AttributePair& pushed : state.getAttributeVec(&nearest))
        if (const auto* program = dynamic_cast<const VirtualProgram*>(pushed.first))
            _path.push_back(program);
    // The last state set of a path is applied without being pushed.
    if (_path.empty() || _path.back() != &nearest)
        _path.push_back(&nearest);

    _key.first = FixedFunctionState::of(state);
    _key.second.clear();
    for (const VirtualProgram* program : _path)
        _key.second.push_back(program->getRevision());
}

const osg::Program* ProgramCache::findProgram(osg::State& state)
{
    if (const auto known = _programsByPath.find(_key); known != _programsByPath.end())
        return known->second;

    if (_programsByPath.size() >= kMaxPathKeys)
        _programsByPath.clear();
    // An edit since the key was read does no harm: its revisions will never be asked for again.
    return _programsByPath[_key] = findOrLinkCombination(state);
}

const osg::Program* ProgramCache::findOrLinkCombination(osg::State& state)
{
    const FixedFunctionState& fixed = _key.first;
    ProgramParts parts;
    for (const VirtualProgram* program : _path)
        parts.merge(program->getParts());
    // This is also how the state's default, an empty VirtualProgram, switches shaders off.
    if (!parts.hasFunctions() || !state.get<osg::GLExtensions>()->isGlslSupported)
        return _fixedPipeline;

    osg::ref_ptr<osg::Program>& program = _programs[{fixed, parts}];
    if (!program)
        program = _linker.link(parts, fixed, state);
    return program;
}

void ProgramCache::deleteAllGLObjects()
{
    _programsByPath.clear();
    _programs.clear();
    _linker = {};
}

void ProgramCache::discardAllGLObjects()
{
    if (_programs.empty())
        return;
    // Dropping programs queues their names for deletion, perhaps after those queues were discarded. The next
    // context to get this ID would then lose its own programs of the same names.
    deleteAllGLObjects();
    osg::discardAllGLObjects(getContextID());
}

} // namespace osgEarth
