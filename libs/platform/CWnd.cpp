#include "platform/CWnd.h"

#include "platform/CWinThread.h"
#include "platform/Utf8.h"
#include "platform/WindowRegistry.h"
#include "platform/XConnection.h"

#include <algorithm>

CWnd::~CWnd()
{
    DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND handle)
{
    return WindowRegistry::instance().find(handle).window;
}

CWnd* CWnd::GetFocus()
{
    const XConnection* connection = AfxGetThread()->Connection();
    return connection ? FromHandle(connection->focus()) : nullptr;
}

bool CWnd::Create(const CString& title, WindowStyle style, const CRect& rect, HWND parent)
{
    const bool isChild = (style & WS_CHILD) != 0;
    if (_handle || isChild != (parent != 0))
        return false;

    _style = style;
    _rect = rect;
    _connection = AfxGetThread()->Connection();
    _handle = _connection ? _connection->createWindow(parent, rect, Border(), utf8::fromWide(title)) : 0;
    if (!_handle)
        return false;
    WindowRegistry::instance().add(_handle, {this, parent, AfxGetThread()->shared_from_this()});

    if (WindowProc(WM_CREATE, 0, 0) == -1)
        DestroyWindow();
    if (_handle && (style & WS_VISIBLE))
        _connection->show(_handle);
    return _handle != 0;
}

void CWnd::DestroyWindow()
{
    if (!_handle || _destroying)
        return;

    _destroying = true;
    // The program that owns a parent may have destroyed it a moment ago, before the news has come here.
    if (!_vanished && !_connection->exists(_handle))
        _vanished = true;
    WindowProc(WM_DESTROY, 0, 0);
    for (const HWND handle : WindowRegistry::instance().childrenOf(_handle))
        if (CWnd* child = FromHandle(handle))
            child->DestroyWindow();

    if (!_vanished)
        _connection->destroyWindow(_handle);
    WindowRegistry::instance().remove(_handle);
    _handle = 0;
    _destroying = false;
    _vanished = false;
}

void CWnd::OnVanished()
{
    // X destroys the children along with the window.
    const std::function<void(CWnd&)> markVanished = [&](CWnd& window) {
        window._vanished = true;
        for (const HWND handle : WindowRegistry::instance().childrenOf(window._handle))
            if (CWnd* child = FromHandle(handle))
                markVanished(*child);
    };
    markVanished(*this);
    DestroyWindow();
}

CRect CWnd::GetClientRect() const
{
    return {0, 0, std::max(0, _rect.Width() - 2 * Border()), std::max(0, _rect.Height() - 2 * Border())};
}

void CWnd::MoveWindow(int x, int y, int width, int height)
{
    if (!_handle)
        return;
    const CRect rect{x, y, x + width, y + height};
    _connection->place(_handle, rect, Border());
    SetRect(rect);
}

void CWnd::SetFocus()
{
    if (_handle)
        _connection->setFocus(_handle);
}

void CWnd::FillSolidRect(const CRect& rect, std::uint32_t rgb)
{
    if (_handle)
        _connection->fill(_handle, rect, rgb);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const MessageMap& map = GetMessageMap();
    const auto entry = map.find(message);
    return entry == map.end() ? Default(message) : entry->second(*this, wParam, lParam);
}

const CWnd::MessageMap& CWnd::GetMessageMap() const
{
    static const auto* const none = new MessageMap; // never destroyed: a window may be a static itself
    return *none;
}

LRESULT CWnd::Default(UINT message)
{
    if (message == WM_CLOSE)
        DestroyWindow();
    else if (message == WM_SETCURSOR && GetCursor() != HCURSOR::Arrow)
        SetCursor(HCURSOR::Arrow);
    return 0;
}

void CWnd::OnResizedByUser(int clientWidth, int clientHeight)
{
    // Only MoveWindow resizes a child, and the server's report of that may be out of date by now.
    if (!(_style & WS_CHILD))
        SetRect({_rect.left, _rect.top, _rect.left + clientWidth + 2 * Border(),
                 _rect.top + clientHeight + 2 * Border()});
}

void CWnd::SetRect(const CRect& rect)
{
    const bool resized = rect.Width() != _rect.Width() || rect.Height() != _rect.Height();
    _rect = rect;
    if (resized)
        WindowProc(WM_SIZE, 0, PackWords(GetClientRect().Width(), GetClientRect().Height()));
}
