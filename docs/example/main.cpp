// The smallest host: one window with one globe view of the map file that it is given.

#include <globeview/GlobeMessages.h>
#include <globeview/IGlobeViewFactory.h>
#include <helpers/StringConvUtil.h>
#include <host/views/ViewGroup.h>
#include <platform/CWinThread.h>
#include <platform/CWnd.h>

#include <iostream>

using namespace kvx::views::view;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: smallest-host MAP.earth\n";
        return 1;
    }
    // A view needs a place in the host's layout.
    static ViewGroup layout;
    layout.AddViewInfo(std::make_unique<CViewInfo>());
    ViewGroup::SetDefaultViewGroup(&layout);

    CWnd window;
    if (!window.Create(L"Smallest host", WS_VISIBLE, {0, 0, 640, 480}, 0)) {
        std::cerr << "smallest-host: cannot open a window: no display answers, or it takes no more clients\n";
        return 1;
    }

    // The parent may be any X11 window, of any toolkit, by its id. The log says why a view cannot be made.
    IViewPort* view = IGlobeViewFactory::CreateView(StringConvUtil::AnsiToUNICODE(argv[1]).c_str());
    if (!view->Create(window.GetSafeHwnd()))
        return 1;
    SendMessage(view->GetHWnd(), WM_GIS_MOVE_VIEW, PackWords(0, 0), PackWords(640, 480));

    // The module draws on a thread of its own; this one only has to pump its messages, until its window
    // closes.
    while (window.GetSafeHwnd() && AfxGetThread()->PumpMessage()) {
    }
    view->Destroy();
}
