#pragma once

#include "earth/controls/Control.h"

#include <osg/Node>
#include <osg/observer_ptr>

namespace osgEarth::Util {

/// Shows a node, which it only observes, while a check box is ticked.
class ToggleNodeHandler : public Controls::ControlEventHandler
{
public:
    explicit ToggleNodeHandler(osg::Node* node) : _node(node) {}

    using ControlEventHandler::onValueChanged;
    void onValueChanged(Controls::Control* /*control*/, bool value) override
    {
        if (osg::ref_ptr<osg::Node> node; _node.lock(node))
            node->setNodeMask(value ? ~0u : 0u);
    }

private:
    osg::observer_ptr<osg::Node> _node;
};

} // namespace osgEarth::Util
