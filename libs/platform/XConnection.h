#pragma once

#include "platform/CRect.h"
#include "platform/Cursor.h"
#include "platform/Messages.h"
#include "platform/WindowPicture.h"

#include <memory>
#include <string>

struct _XDisplay;
union _XEvent;

/// One thread's connection to the X server; all use of Xlib is behind it. Internal to this library.
///
/// It listens to neither buttons nor keys: X gives a window's button presses to one connection only, and
/// that is the connection of whoever draws in the window.
class XConnection
{
public:
    /// Null when there is no display.
    static std::unique_ptr<XConnection> open();
    ~XConnection();

    /// Readable when the server has sent something.
    int file() const;

    /// Turns one waiting event into messages. False when none was waiting.
    bool dispatchPendingEvent();

    /// The rectangle includes the border. No parent makes a top-level window. 0 on failure.
    HWND createWindow(HWND parent, const CRect& rect, int border, const std::string& title);
    void destroyWindow(HWND window);
    /// Asks the server, which may have destroyed the window on another program's word.
    bool exists(HWND window) const;
    void show(HWND window);
    void place(HWND window, const CRect& rect, int border);
    void fill(HWND window, const CRect& rect, std::uint32_t rgb);
    std::optional<WindowPicture> capture(HWND window) const;
    CRect screen() const;

    HWND focus() const;
    void setFocus(HWND window);

    HCURSOR cursor() const { return _cursor; }
    void setCursor(HCURSOR cursor);

private:
    explicit XConnection(_XDisplay* display);

    void dispatch(const _XEvent& event);
    void followPointer(HWND window);
    void showCursor();

    _XDisplay* const _display;
    unsigned long _closeRequestAtom;
    HWND _windowUnderPointer = 0;
    HCURSOR _cursor = HCURSOR::Arrow;
};
