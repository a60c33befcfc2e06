#pragma once

#include "platform/CString.h"
#include "platform/Messages.h"

namespace kvx::views::view {

/// Where the host's layout puts a view, in fractions of the frame. The view only keeps it.
struct ViewDisplayParams
{
    float left = 0.0f;
    float right = 1.0f;
    float bottom = 0.0f;
    float top = 1.0f;
    bool visible = true;
};

/// A view in the host's frame. The host owns it until it calls Destroy. UI thread.
class IViewPort
{
public:
    /// Opens the view's window inside the parent.
    virtual bool Create(HWND parent) = 0;
    /// Closes the view and has it deleted.
    virtual void Destroy() { delete this; }

    virtual void SetDisplayParams(const ViewDisplayParams&) {}
    virtual ViewDisplayParams GetDisplayParams() const { return {}; }
    virtual CString GetViewTypeName() const = 0;
    virtual HWND GetHWnd() const = 0;
    /// The thread that draws the view, as CSynchronizer takes it.
    virtual ThreadId GetRenderThreadId() const = 0;

    virtual ~IViewPort() = default;
};

} // namespace kvx::views::view
