#pragma once

#include "globeview/CGlobeViewPort.h"
#include "host/frame/CFrameManager.h"
#include "host/views/ViewGroup.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <functional>

/// A view event made of two functions.
class FunctionEvent : public kvx::views::view::IViewEvent
{
public:
    using Function = std::function<void()>;

    FunctionEvent(
        bool isPreFrame, Function before, Function after = [] {})
        : _isPreFrame(isPreFrame), _before(std::move(before)), _after(std::move(after))
    {}

    bool IsPreFrame() override { return _isPreFrame; }
    void OnPreFrame() override { _before(); }
    void OnPostFrame() override { _after(); }

private:
    bool _isPreFrame;
    Function _before;
    Function _after;
};

/// A host with a window on a desktop of its own. It closes the views that a test leaves open.
class TestHost : public testing::Test, public kvx::platform::frame::IMainFrame
{
public:
    static constexpr const char* kBareGlobe = "<map/>";

    TestHost();
    ~TestHost() override;

    void AddView(kvx::views::view::IViewPort* view) override;
    kvx::views::view::IViewPort* GetActiveViewPort() override { return _activeView; }

    /// Opens an earth file through the command, in a view whose client area is 160 by 120 pixels.
    CGlobeViewPort& openFile(const std::string& path);
    CGlobeViewPort& open(const std::string& mapText = kBareGlobe);
    /// Returns when the render thread has deleted the view.
    void close(CGlobeViewPort& view);
    /// Returns as soon as the view has been handed over for deletion.
    void destroy(CGlobeViewPort& view);

    /// Runs a function on the render thread before the view's next frame, and waits for it.
    static void beforeNextFrame(
        CGlobeViewPort& view, const std::function<void()>& function = [] {});
    /// Waits until the opening flight is over and the tiles have loaded.
    /// The function, when given, runs before each frame: one that moves a camera's clock on lets its flights
    /// end.
    static void settle(CGlobeViewPort& view, const std::function<void()>& eachFrame = {});

protected:
    CWnd _window;
    support::TempFolder _folder;
    kvx::views::view::ViewGroup _viewGroup;

private:
    std::vector<CGlobeViewPort*> _views;
    std::atomic<CGlobeViewPort*> _activeView{nullptr};
};
