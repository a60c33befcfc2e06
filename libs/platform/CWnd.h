#pragma once

#include "platform/CRect.h"
#include "platform/CString.h"
#include "platform/Messages.h"

#include <atomic>
#include <functional>
#include <map>

class XConnection;

using WindowStyle = std::uint32_t;
constexpr WindowStyle WS_CHILD = 0x40000000;   ///< Lies inside its parent, which it must have.
constexpr WindowStyle WS_VISIBLE = 0x10000000; ///< Shown as soon as it is created.
constexpr WindowStyle WS_BORDER = 0x00800000;  ///< Has a black line around its client area.

/// A window that hands its messages to the member functions in its message map.
///
/// It belongs to the thread that creates it; other threads reach it with PostMessage and SendMessage.
/// Without a window, before Create and after DestroyWindow, its operations do nothing.
class CWnd
{
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    /// Null for a window that is not a CWnd.
    static CWnd* FromHandle(HWND handle);
    /// The window that has the keyboard, if it is a CWnd.
    static CWnd* GetFocus();

    /// The rectangle includes the border, and may be empty. False without a display, or with a bad parent.
    bool Create(const CString& title, WindowStyle style, const CRect& rect, HWND parent);
    /// Destroys the window and its children. The objects stay.
    void DestroyWindow();
    /// True from the moment that the window is found destroyed by another program, along with its children,
    /// until it has been destroyed here too: nothing can be drawn in it any more. Any thread.
    bool HasVanished() const { return _vanished; }

    HWND GetSafeHwnd() const { return _handle; }

    /// With the border, in the parent's client area.
    CRect GetWindowRect() const { return _rect; }
    CRect GetClientRect() const;
    void MoveWindow(int x, int y, int width, int height);

    void SetFocus();
    /// Paints a part of the client area in a colour given as 0xRRGGBB.
    void FillSolidRect(const CRect& rect, std::uint32_t rgb);

    /// Handles a message at once.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    using MessageHandler = std::function<LRESULT(CWnd&, WPARAM, LPARAM)>;
    using MessageMap = std::map<UINT, MessageHandler>;

    /// An entry of a message map.
    template <typename Window>
    static MessageMap::value_type On(UINT message, LRESULT (Window::*handler)(WPARAM, LPARAM))
    {
        return {message, [handler](CWnd& window, WPARAM wParam, LPARAM lParam) {
                    return (static_cast<Window&>(window).*handler)(wParam, lParam);
                }};
    }

    virtual const MessageMap& GetMessageMap() const;

private:
    friend class XConnection;

    LRESULT Default(UINT message);
    /// Another program has destroyed the window.
    void OnVanished();
    void OnResizedByUser(int clientWidth, int clientHeight);
    void SetRect(const CRect& rect);
    int Border() const { return (_style & WS_BORDER) ? 1 : 0; }

    HWND _handle = 0;
    XConnection* _connection = nullptr; ///< Kept alive by the window's entry in the registry.
    WindowStyle _style = 0;
    CRect _rect;
    bool _destroying = false;
    std::atomic<bool> _vanished{false};
};
