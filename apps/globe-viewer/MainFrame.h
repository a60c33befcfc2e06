#pragma once

#include "host/frame/CFrameManager.h"
#include "host/views/IOsgViewPort.h"
#include "host/views/ViewGroup.h"
#include "platform/CWnd.h"

#include <atomic>
#include <vector>

/// The viewer's window, and the host's main frame while it lives. It shares its width among its views, and
/// ends the message loop when it goes. UI thread, unless said otherwise.
class MainFrame : public CWnd, public kvx::platform::frame::IMainFrame
{
public:
    using IViewPort = kvx::views::view::IViewPort;

    /// Throws when there is no display.
    MainFrame(int width, int height);
    ~MainFrame() override;

    /// Opens a view through the module's command. Throws when the map cannot be shown, and gives null when
    /// another program has destroyed the window meanwhile.
    kvx::views::view::IOsgViewPort* OpenMap(const std::string& path);

    void AddView(IViewPort* view) override;

    /// The view that gets the keys and the highlights. Any thread.
    IViewPort* GetActiveViewPort() override { return _activeView; }
    void SetActiveViewPort(IViewPort* view);

protected:
    const MessageMap& GetMessageMap() const override;

private:
    /// Whether another program has destroyed the window. Handles the messages that are waiting.
    bool HasGone();
    LRESULT OnSize(WPARAM, LPARAM);
    LRESULT OnSetFocus(WPARAM, LPARAM);
    LRESULT OnDestroy(WPARAM, LPARAM);

    void LayOutViews();

    kvx::views::view::ViewGroup _viewGroup;
    std::vector<IViewPort*> _views;
    std::atomic<IViewPort*> _activeView{nullptr};
    HWND _window = 0; ///< For other threads, which must not read the handle as it is cleared.
};
