/*
 * Holds one program's parts as a state attribute and stamps each edit with a fresh revision. Edits
 * go through edit(), and getParts() copies under the same mutex, so a drawing thread never sees a
 * half-made change. compare() looks at the revision alone, and apply() leaves the linking to the
 * ProgramCache of the state.
 */
#include "earth/shading/VirtualProgram.h"

#include "earth/shading/ProgramCache.h"
#include "earth/shading/ShaderSource.h"

#include <osg/State>

namespace osgEarth {
namespace {

std::uint64_t newRevision()
{
    // One counter serves all programs, so no two edits share a number. 0 is left to programs that
    // were never edited, which are all empty and so compare equal.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

osg::Shader::Type stageOf(ShaderComp::FunctionLocation location)
{
    // Relies on the enum's order: 0 to 2 are vertex locations, 6 and 7 fragment ones.
    return location < ShaderComp::LOCATION_FRAGMENT_COLORING ? osg::Shader::VERTEX : osg::Shader::FRAGMENT;
}

} // namespace

VirtualProgram::VirtualProgram() = default;

// getParts() locks the other program while it is copied. The copy takes a revision of its own, so
// it compares unequal to its model although it holds the same.
VirtualProgram::VirtualProgram(const VirtualProgram& other, const osg::CopyOp& copy)
    : osg::StateAttribute(other, copy), _parts(other.getParts()), _revision(newRevision())
{}

VirtualProgram* VirtualProgram::get(osg::StateSet* stateSet)
{
    // A plain osg::Program in this place gives null too, and getOrCreate() then replaces it.
    return stateSet ? dynamic_cast<VirtualProgram*>(stateSet->getAttribute(PROGRAM)) : nullptr;
}

VirtualProgram* VirtualProgram::getOrCreate(osg::StateSet* stateSet)
{
    if (stateSet && !get(stateSet))
        stateSet->setAttribute(new VirtualProgram);
    return get(stateSet);
}

template <typename Change>
void VirtualProgram::edit(const Change& change)
{
    const std::lock_guard lock(_mutex);
    change();
    // Set after the change and still under the lock: whoever reads the revision first and the
    // parts second gets parts at least that new.
    _revision = newRevision();
}

void VirtualProgram::setFunction(const std::string& name, const std::string& source,
                                 ShaderComp::FunctionLocation location, float order)
{
    edit([&] { _parts.set({name, completeShaderSource(source), stageOf(location), location, order}); });
}

void VirtualProgram::setShader(osg::Shader* shader)
{
    // Only its text is kept, and a caller may well hand over a shader that nothing else owns.
    const osg::ref_ptr<osg::Shader> owned = shader;
    if (!owned)
        return;
    const std::string source = completeShaderSource(owned->getShaderSource());
    // The empty location marks it as a shader. Shaders without a name share the empty one, so each
    // replaces the last.
    edit([&] { _parts.set({owned->getName(), source, owned->getType(), std::nullopt}); });
}

void VirtualProgram::removeShader(const std::string& name)
{
    edit([&] { _parts.remove(name); });
}

void VirtualProgram::addBindAttribLocation(const std::string& name, unsigned location)
{
    edit([&] { _parts.attributeLocations[name] = location; });
}

ProgramParts VirtualProgram::getParts() const
{
    const std::lock_guard lock(_mutex);
    return _parts;
}

bool VirtualProgram::isSameKindAs(const osg::Object* other) const
{
    return dynamic_cast<const VirtualProgram*>(other) != nullptr;
}

int VirtualProgram::compare(const osg::StateAttribute& other) const
{
    // This macro returns early for another type, and declares the `rhs` that the next one compares
    // with.
    COMPARE_StateAttribute_Types(VirtualProgram, other);
    COMPARE_StateAttribute_Parameter(getRevision());
    return 0;
}

void VirtualProgram::apply(osg::State& state) const
{
    ProgramCache::of(state).apply(*this, state);

    // The next drawable may have this program as its nearest too, and yet another path or other modes.
    // Once the state has forgotten what it applied, it asks again.
    state.haveAppliedAttribute(PROGRAM);
}

} // namespace osgEarth
