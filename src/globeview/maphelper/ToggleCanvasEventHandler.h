#pragma once

#include "earth/controls/ControlCanvas.h"

#include <osgGA/GUIEventHandler>

namespace osgEarth::Util {

/// Hides and shows a canvas, which it only observes, at the press of a key.
class ToggleCanvasEventHandler : public osgGA::GUIEventHandler
{
public:
    ToggleCanvasEventHandler(Controls::ControlCanvas* canvas, char key) : _canvas(canvas), _key(key) {}

    using osgGA::GUIEventHandler::handle;
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& /*action*/) override
    {
        if (event.getEventType() != osgGA::GUIEventAdapter::KEYDOWN || event.getKey() != _key)
            return false;
        if (osg::ref_ptr<Controls::ControlCanvas> canvas; _canvas.lock(canvas))
            canvas->setNodeMask(canvas->getNodeMask() ? 0u : ~0u);
        return true;
    }

private:
    osg::observer_ptr<Controls::ControlCanvas> _canvas;
    char _key;
};

} // namespace osgEarth::Util
