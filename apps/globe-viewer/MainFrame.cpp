/*
 * Makes the window in which the host opens its views, sets them side by side and keeps track of
 * the one that gets the keyboard. OpenMap runs the host's open command and then checks whether
 * AddView has added a view meanwhile. A change of the active view is posted as a message, so the
 * focus moves on the window's own thread. When the window is destroyed, OnDestroy detaches the
 * frame from the host, destroys the views and ends the message loop.
 */
#include "MainFrame.h"

#include "LoadingLog.h"
#include "globeview/GlobeMessages.h"
#include "globeview/IGlobeViewFactory.h"
#include "helpers/StringConvUtil.h"
#include "host/frame/CCommandMgr.h"
#include "host/views/CViewManager.h"
#include "platform/CWinThread.h"

#include <osgViewer/Viewer>

#include <stdexcept>

using namespace kvx::platform::frame;
using namespace kvx::views::view;

MainFrame::MainFrame(int width, int height)
{
    if (!Create(L"Veltrix Globe", WS_VISIBLE, {0, 0, width, height}, 0))
        throw std::runtime_error("cannot open a window: there is no X display (see the variable DISPLAY)");
    _window = GetSafeHwnd();

    _viewGroup.AddViewInfo(std::make_unique<CViewInfo>());
    ViewGroup::SetDefaultViewGroup(&_viewGroup);
    CFrameManager::SetMainFrame(this);
}

MainFrame::~MainFrame()
{
    // Called while the object is still a MainFrame, so that OnDestroy is still found through
    // GetMessageMap; in the base's destructor it would not be.
    DestroyWindow();
}

IOsgViewPort* MainFrame::OpenMap(const std::string& path)
{
    LoadingLog log;
    const std::size_t formerCount = _views.size();
    CCommandMgr::GetCmdManager()->Execute(kOpenFileCommand, StringConvUtil::AnsiToUNICODE(path).c_str());

    // If no view was added, the last one belongs to an earlier map, so the count decides.
    auto* view = _views.size() > formerCount ? dynamic_cast<IOsgViewPort*>(_views.back()) : nullptr;
    if (!view && HasGone())
        return nullptr;
    if (!view || !view->GetEarthRoot())
        throw std::runtime_error("cannot load the map " + path + ": " + log.takeReason());
    if (!view->GetViewer()->getCamera()->getGraphicsContext())
        throw std::runtime_error("cannot use OpenGL on this display: " + log.takeReason());
    return view;
}

bool MainFrame::HasGone()
{
    // A view cannot be made in a window that is gone, and the news that it has gone comes before the failure.
    while (AfxGetThread()->PumpPendingMessage()) {
    }
    return !GetSafeHwnd();
}

void MainFrame::AddView(IViewPort* view)
{
    // A view that cannot be created never enters the list, which OpenMap notices by the unchanged
    // count.
    if (!view->Create(GetSafeHwnd())) {
        view->Destroy();
        return;
    }
    _views.push_back(view);
    CViewManager::GetActiveViewSet().AddViewport(view);
    _activeView = view;
    LayOutViews();
}

void MainFrame::SetActiveViewPort(IViewPort* view)
{
    // ReviewTool calls this for every pointer input, so a message is posted only when the view
    // really changes.
    if (_activeView.exchange(view) != view)
        PostMessage(_window, WM_SETFOCUS);
}

const CWnd::MessageMap& MainFrame::GetMessageMap() const
{
    static const MessageMap map{
        On(WM_SIZE, &MainFrame::OnSize),
        On(WM_SETFOCUS, &MainFrame::OnSetFocus),
        On(WM_DESTROY, &MainFrame::OnDestroy),
    };
    return map;
}

LRESULT MainFrame::OnSize(WPARAM, LPARAM)
{
    LayOutViews();
    return 0;
}

/// Passes the keyboard on to the active view, but never takes it from another program.
LRESULT MainFrame::OnSetFocus(WPARAM, LPARAM)
{
    // Read once, as another thread may change it between the test and the use.
    const IViewPort* view = _activeView;
    CWnd* window = view ? FromHandle(view->GetHWnd()) : nullptr;
    if (window && GetFocus())
        window->SetFocus();
    return 0;
}

LRESULT MainFrame::OnDestroy(WPARAM, LPARAM)
{
    // In a pause, so that no tool is at work on a view or on this frame as they go.
    IGlobeViewFactory::SuspendOnFramed(true);
    CFrameManager::SetMainFrame(nullptr);
    ViewGroup::SetDefaultViewGroup(nullptr);
    _activeView = nullptr;
    // The list is emptied before the first view goes, so that a layout in the meantime finds no
    // destroyed view.
    for (IViewPort* view : std::exchange(_views, {}))
        view->Destroy();
    IGlobeViewFactory::SuspendOnFramed(false);

    PostQuitMessage();
    return 0;
}

void MainFrame::LayOutViews()
{
    const CRect client = GetClientRect();
    const int count = static_cast<int>(_views.size());
    for (int i = 0; i < count; ++i) {
        // Both edges come from the whole width, so rounding leaves no gaps: 1000 pixels for three
        // views give 0 to 333, 333 to 666 and 666 to 1000. Without views the loop does not run,
        // and nothing is divided by zero.
        const int left = client.Width() * i / count;
        const int right = client.Width() * (i + 1) / count;
        SendMessage(_views[i]->GetHWnd(), WM_GIS_MOVE_VIEW, PackWords(left, 0),
                    PackWords(right - left, client.Height()));
    }
    OnSetFocus(0, 0); // moving a view has given it the keyboard
}
