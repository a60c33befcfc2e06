// How a globe view answers its window's messages.

#include "globeview/CGlobeRenderThread.h"
#include "globeview/CGlobeViewPort.h"
#include "globeview/GlobeMessages.h"
#include "globeview/GlobeViewer.h"
#include "globeview/Guarded.h"
#include "host/tools/COperatorManager.h"
#include "platform/Cursor.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

} // namespace

const CWnd::MessageMap& CGlobeViewPort::GetMessageMap() const
{
    // Never destroyed: a host may close its views from the destructor of a static.
    static const auto* const map = new MessageMap{
        On(WM_CREATE, &CGlobeViewPort::OnCreate),
        On(WM_SETCURSOR, &CGlobeViewPort::OnSetCursor),
        On(WM_DESTROY, &CGlobeViewPort::OnDestroy),
        On(WM_ERASEBKGND, &CGlobeViewPort::OnEraseBkgnd),
        On(WM_GIS_MOVE_VIEW, &CGlobeViewPort::OnMoveView),
        On(WM_GIS_GET_VIEWPORT, &CGlobeViewPort::OnGetViewPort),
    };
    return *map;
}

LRESULT CGlobeViewPort::OnCreate(WPARAM, LPARAM)
{
    return runGuarded(("Opening " + _mapPath).c_str(), [this] { InitScene(_mapPath); }) ? 0 : -1;
}

LRESULT CGlobeViewPort::OnSetCursor(WPARAM, LPARAM)
{
    const HCURSOR wanted = kvx::views::tool::COperatorManager::GetInst()->GetCurCursor();
    if (GetCursor() != wanted)
        SetCursor(wanted);
    return false;
}

LRESULT CGlobeViewPort::OnDestroy(WPARAM, LPARAM)
{
    _alive = false;
    if (!_viewer)
        return 0;

    {
        // The window goes when this returns, so a frame that is under way has to end first, and the other
        // views must not draw while what they share with this one is released.
        const CGlobeRenderThread::Hold hold;
        _viewer->stopDrawing(HasVanished());
    }
    // Not under the hold: the driver may never come back from closing a window, and the other views would
    // stand still with this one.
    _viewer->closeWindows();
    return 0;
}

LRESULT CGlobeViewPort::OnEraseBkgnd(WPARAM, LPARAM)
{
    FillSolidRect(GetClientRect(), kWhite);
    return true;
}

LRESULT CGlobeViewPort::OnMoveView(WPARAM position, LPARAM size)
{
    if (GetFocus() != this)
        SetFocus();
    MoveWindow(std::int16_t(LowWord(position)), std::int16_t(HighWord(position)), LowWord(size),
               HighWord(size));
    return 0;
}

LRESULT CGlobeViewPort::OnGetViewPort(WPARAM address, LPARAM)
{
    if (address)
        *reinterpret_cast<CGlobeViewPort**>(address) = this;
    return 0;
}
