#include "platform/CWnd.h"
#include "platform/Cursor.h"
#include "platform/WindowPicture.h"
#include "support/Desktop.h"

#include <gmock/gmock.h>

#include <X11/Xlib.h> // after GoogleTest, whose names its macros would replace

using support::pumpUntil;
using support::xdotool;

namespace {

class TestWindow : public CWnd
{
public:
    explicit TestWindow(std::uint32_t colour = 0) : _colour(colour) {}

    LRESULT createAnswer = 0;
    LPARAM size = 0;
    int timesDestroyed = 0;
    bool vanished = false; ///< When it was last destroyed.

protected:
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map = {
            On(WM_CREATE, &TestWindow::OnCreate),       On(WM_DESTROY, &TestWindow::OnDestroy),
            On(WM_SIZE, &TestWindow::OnSize),           On(WM_ERASEBKGND, &TestWindow::OnErase),
            On(WM_SETCURSOR, &TestWindow::OnSetCursor), On(WM_USER, &TestWindow::OnAskThread)};
        return map;
    }

private:
    LRESULT OnCreate(WPARAM, LPARAM) { return createAnswer; }
    LRESULT OnDestroy(WPARAM, LPARAM)
    {
        vanished = HasVanished();
        return ++timesDestroyed;
    }
    LRESULT OnSize(WPARAM, LPARAM packed) { return size = packed; }
    LRESULT OnAskThread(WPARAM, LPARAM) { return GetCurrentThreadId(); }

    LRESULT OnErase(WPARAM, LPARAM)
    {
        FillSolidRect(GetClientRect(), _colour);
        return true;
    }

    LRESULT OnSetCursor(WPARAM, LPARAM)
    {
        SetCursor(HCURSOR::Hand);
        return true;
    }

    std::uint32_t _colour;
};

class Windows : public testing::Test
{
protected:
    void SetUp() override
    {
        support::usePrivateDesktop();
        ASSERT_TRUE(frame.Create(L"Fenêtre", WS_VISIBLE, {0, 0, 100, 80}, 0));
        ASSERT_TRUE(child.Create(L"", WS_CHILD | WS_VISIBLE | WS_BORDER, {}, frame.GetSafeHwnd()));
    }

    std::string frameId() const { return std::to_string(frame.GetSafeHwnd()); }

    TestWindow frame{0xFF0000};
    TestWindow child{0x00FF00};
};

TEST_F(Windows, AChildThatStartsEmptyIsMovedPaintedAndFocused)
{
    child.MoveWindow(10, 20, 32, 22);
    EXPECT_EQ(child.size, PackWords(30, 20));

    const auto pixel = [&](int x, int y) { return CaptureWindow(frame.GetSafeHwnd())->pixels[y * 100 + x]; };
    ASSERT_TRUE(pumpUntil([&] { return pixel(11, 21) == 0x00FF00 && pixel(9, 21) == 0xFF0000; }));
    EXPECT_EQ(pixel(10, 21), 0u) << "the border";
    EXPECT_EQ(pixel(40, 40), 0x00FF00u);
    EXPECT_EQ(pixel(42, 42), 0xFF0000u);

    child.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &child);
}

TEST_F(Windows, FollowTheUsersPointerAndResizing)
{
    xdotool("mousemove 50 50 windowsize " + frameId() + " 120 90");
    EXPECT_TRUE(pumpUntil([&] { return frame.size == PackWords(120, 90) && GetCursor() == HCURSOR::Hand; }));
}

TEST_F(Windows, TheCloseButtonDestroysAWindowAndItsChildrenOnce)
{
    const HWND childHandle = child.GetSafeHwnd();
    support::clickCloseButton(frame.GetSafeHwnd());

    ASSERT_TRUE(pumpUntil([&] { return !frame.GetSafeHwnd(); }));
    child.DestroyWindow();
    EXPECT_EQ(child.timesDestroyed, 1);
    EXPECT_FALSE(frame.vanished || child.vanished);
    EXPECT_FALSE(PostMessage(childHandle, WM_USER));
}

TEST_F(Windows, SurviveBeingDestroyedByAnotherProgram)
{
    const HWND gone = frame.GetSafeHwnd();
    xdotool("windowclose " + frameId());
    child.MoveWindow(0, 0, 10, 10);
    child.SetFocus();
    EXPECT_TRUE(pumpUntil([&] { return frame.timesDestroyed == 1 && child.timesDestroyed == 1; }));
    // Their handlers know that nothing can be drawn in them any more.
    EXPECT_TRUE(frame.vanished && child.vanished);
    EXPECT_FALSE(frame.HasVanished());

    // Nor does Mesa, which asks for their size as it draws: the failed query gives a single pixel.
    Display* const display = XOpenDisplay(nullptr);
    const XErrorHandler formerHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window root = 7;
    int x = 7, y = 7;
    unsigned int width = 7, height = 7, border = 7, depth = 7;
    EXPECT_EQ(XGetGeometry(display, gone, &root, &x, &y, &width, &height, &border, &depth), 0);
    EXPECT_EQ(std::tie(width, height), std::make_tuple(1u, 1u));
    XSetErrorHandler(formerHandler);
    XCloseDisplay(display);
}

TEST_F(Windows, AreNotCreatedWithoutAParentOrAgainstTheirWill)
{
    TestWindow window;
    EXPECT_FALSE(window.Create(L"", WS_CHILD, {}, 0));
    EXPECT_FALSE(window.Create(L"", WS_CHILD, {}, 0x7654321));
    window.createAnswer = -1;
    EXPECT_FALSE(window.Create(L"", WS_CHILD, {}, frame.GetSafeHwnd()));
    EXPECT_EQ(window.GetSafeHwnd(), 0u);
}

TEST_F(Windows, HandleOnTheirOwnThreadWhatAnotherSends)
{
    auto answer = std::async(std::launch::async, [&] { return SendMessage(child.GetSafeHwnd(), WM_USER); });
    ASSERT_TRUE(
        pumpUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), GetCurrentThreadId());
}

} // namespace
