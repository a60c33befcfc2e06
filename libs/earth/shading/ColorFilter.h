#pragma once

#include <osg/StateSet>

#include <string>
#include <vector>

namespace osgEarth {

/// Changes the colours of one image layer as it is drawn.
class ColorFilter : public osg::Referenced
{
public:
    /// The name of the fragment function `void name(inout vec4 color)` that install() provides.
    virtual std::string getEntryPointFunctionName() const = 0;

    /// Adds that function's shader to the state set's VirtualProgram, and its uniforms to the state set.
    virtual void install(osg::StateSet* stateSet) const = 0;

protected:
    ~ColorFilter() override = default;
};

using ColorFilterChain = std::vector<osg::ref_ptr<ColorFilter>>;

} // namespace osgEarth
