#pragma once

#include "earth/controls/Container.h"
#include "earth/effects/MapNodeExtension.h"

namespace osgEarth::Util {

/// An extension that adds a control to the container that it is connected to.
template <typename Derived>
class PanelExtension : public MapNodeExtension<Derived>, public ExtensionInterface<Controls::Control>
{
public:
    using MapNodeExtension<Derived>::MapNodeExtension;

    bool connect(MapNode* /*mapNode*/) override { return true; }
    bool disconnect(MapNode* /*mapNode*/) override { return true; }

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
    virtual osg::ref_ptr<Controls::Control> createPanel() = 0;
};

} // namespace osgEarth::Util
