#pragma once

#include "earth/controls/Container.h"
#include "earth/core/Extension.h"

namespace osgEarth::Util {

/// An extension that adds a control to the container that it is connected to.
class PanelExtension : public Extension, public ExtensionInterface<Controls::Control>
{
public:
    const ConfigOptions& getConfigOptions() const override { return _options; }

    bool connect(Controls::Control* control) override
    {
        auto* container = dynamic_cast<Controls::Container*>(control);
        if (container)
            container->addControl(createPanel());
        return container != nullptr;
    }

    /// The panel is the container's, and goes with it.
    bool disconnect(Controls::Control* /*control*/) override { return true; }

protected:
    explicit PanelExtension(const ConfigOptions& options) : _options(options) {}

    virtual osg::ref_ptr<Controls::Control> createPanel() = 0;

private:
    ConfigOptions _options;
};

} // namespace osgEarth::Util
