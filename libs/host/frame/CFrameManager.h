#pragma once

namespace kvx::views::view {
class IViewPort;
}

namespace kvx::platform::frame {

/// The host's main window.
class IMainFrame
{
public:
    virtual ~IMainFrame() = default;

    /// Takes over a new view, gives it a place, and calls its Create. UI thread.
    virtual void AddView(views::view::IViewPort* view) = 0;
    /// May be null. Any thread.
    virtual views::view::IViewPort* GetActiveViewPort() = 0;
};

/// Knows the main frame. Any thread.
class CFrameManager
{
public:
    /// Null while the host has none.
    static IMainFrame* GetMainFrame();
    /// The caller keeps the frame alive until it sets another, or null.
    static void SetMainFrame(IMainFrame* frame);
};

} // namespace kvx::platform::frame
