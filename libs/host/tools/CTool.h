#pragma once

#include "host/tools/ButtonEvent.h"

namespace osgGA {
class GUIEventAdapter;
}

namespace kvx::views::tool {

/// What the user works with. The active tool (see COperatorManager) gets the input of every view, on the
/// render thread. An answer of true consumes the event, which then does not move the camera.
///
/// The data button is the left one, the reset button the right one.
class CTool
{
public:
    CTool() = default;
    CTool(const CTool&) = default;
    CTool& operator=(const CTool&) = default;
    /// A tool that is still active ceases to be, without further calls.
    virtual ~CTool();

    /// A view's window is being closed.
    virtual void _OnCloseScreen() {}

    virtual bool _OnResetButton(const ButtonEvent&) { return false; }
    virtual bool _OnResetButtonUp(const ButtonEvent&) { return false; }
    virtual bool _OnDataButton(const ButtonEvent&) { return false; }
    virtual bool _OnDoubleDataButton(const ButtonEvent&) { return false; }
    virtual bool _OnDataButtonUp(const ButtonEvent&) { return false; }

    virtual bool _OnModelMotion(const ButtonEvent&) { return false; }
    /// In every frame in which the pointer rests over a view.
    virtual void _OnModelNoMotion(const ButtonEvent&) {}
    /// In the first of those frames.
    virtual void _OnModelMotionStopped(const ButtonEvent&) {}

    /// The pointer leaves the place, which the event gives, where the data button went down.
    virtual bool _OnModelStartDrag(const ButtonEvent&) { return false; }
    virtual bool _OnModelDragging(const ButtonEvent&) { return false; }
    /// Comes in place of _OnDataButtonUp.
    virtual bool _OnModelEndDrag(const ButtonEvent&) { return false; }

    /// A step away from the user is 1, a step towards them -1.
    virtual bool _OnMouseWheel(const ButtonEvent&, int /*steps*/) { return false; }
    /// The key is an osgGA::GUIEventAdapter::KeySymbol, or a character.
    virtual bool _OnKeyTransition(const ButtonEvent&, int /*key*/, bool /*isDown*/) { return false; }

    /// The tool starts over.
    virtual void _OnRestartTool() {}
    /// The tool has ceased to be active.
    virtual void _OnStopTool() {}
    /// The active tool is chosen once more.
    virtual void _OnRestoreTool() {}
    /// False refuses to become the active tool.
    virtual bool _OnInstall() { return true; }
    virtual void _OnPostInstall() {}
    virtual void _PreExitTool() {}
    /// Leaves the host without an active tool, if this is it.
    virtual void _ExitTool();
    /// The tool's work is done or given up.
    virtual void _OnReinitialize() {}

    /// Sees every event first, as it came.
    virtual bool Handled(const osgGA::GUIEventAdapter&, view::IOsgViewPort&) { return false; }
    /// Ctrl+Z and Ctrl+Y.
    virtual bool _OnUndo() { return false; }
    virtual bool _OnRedo() { return false; }
};

} // namespace kvx::views::tool
