#pragma once

#include "host/tools/ButtonEvent.h"

#include <osgGA/GUIEventHandler>

#include <optional>

namespace kvx::views::tool {
class CTool;
}

namespace kvx::views::event {

/// Passes the input of one view to its active tool, and tells the view manager when the pointer is over
/// that view. Render thread.
class CToolEventHandler : public osgGA::GUIEventHandler
{
public:
    explicit CToolEventHandler(view::IOsgViewPort* viewPort) : _viewPort(viewPort) {}

    using osgGA::GUIEventHandler::handle;
    bool handle(const osgGA::GUIEventAdapter& input, osgGA::GUIActionAdapter&) override;

private:
    enum class Motion
    {
        Resting,
        MovedThisFrame,
        MovedLastFrame
    };

    bool Dispatch(tool::CTool& tool, const osgGA::GUIEventAdapter& input);
    bool OnPress(tool::CTool& tool, const osgGA::GUIEventAdapter& input);
    bool OnRelease(tool::CTool& tool, const osgGA::GUIEventAdapter& input);
    bool OnMotion(tool::CTool& tool);
    bool OnKey(tool::CTool& tool, const osgGA::GUIEventAdapter& input);
    void OnFrame(tool::CTool& tool);

    view::IOsgViewPort* const _viewPort;
    tool::ButtonEvent _pointer;
    std::optional<tool::ButtonEvent> _dataPress; ///< While the data button is down.
    bool _dragging = false;
    Motion _motion = Motion::Resting;
};

} // namespace kvx::views::event
