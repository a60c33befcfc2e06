/*
 * Passes both requests to the calling thread's own X connection, and gives an empty result when
 * that thread has none.
 */
#include "platform/WindowPicture.h"

#include "platform/CWinThread.h"
#include "platform/XConnection.h"

std::optional<WindowPicture> CaptureWindow(HWND window)
{
    const XConnection* connection = AfxGetThread()->Connection();
    return connection ? connection->capture(window) : std::nullopt;
}

CRect GetScreenRect()
{
    const XConnection* connection = AfxGetThread()->Connection();
    return connection ? connection->screen() : CRect();
}
