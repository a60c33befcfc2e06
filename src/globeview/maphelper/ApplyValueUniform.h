#pragma once

#include "earth/controls/Control.h"

#include <osg/Uniform>

namespace osgEarth::Util {

/// Writes a slider's value into a float uniform.
class ApplyValueUniform : public Controls::ControlEventHandler
{
public:
    explicit ApplyValueUniform(osg::Uniform* uniform) : _uniform(uniform) {}

    using ControlEventHandler::onValueChanged;
    void onValueChanged(Controls::Control* /*control*/, double value) override
    {
        _uniform->set(float(value));
    }

private:
    osg::ref_ptr<osg::Uniform> _uniform;
};

} // namespace osgEarth::Util
