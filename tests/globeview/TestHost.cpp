/*
 * Plays the host's main frame for the tests: it registers a window, a view group and itself with
 * the host, opens views through the host's command and tracks those still open. openFile relies on
 * AddView having appended the new view by the time Execute returns. Work that touches a view's
 * scene or camera goes through beforeNextFrame, on which settle builds.
 */
#include "globeview/TestHost.h"

#include "globeview/GlobeMessages.h"
#include "globeview/IGlobeViewFactory.h"
#include "host/frame/CCommandMgr.h"
#include "manipulator/Map3DManipulator.h"
#include "platform/Utf8.h"
#include "support/Desktop.h"

#include <osgDB/DatabasePager>

using namespace kvx::platform::frame;
using namespace kvx::views::view;
using support::pumpUntil;

TestHost::TestHost()
{
    support::usePrivateDesktop();
    EXPECT_TRUE(_window.Create(L"", WS_VISIBLE, {0, 0, 400, 300}, 0));
    _viewGroup.AddViewInfo(std::make_unique<CViewInfo>());
    ViewGroup::SetDefaultViewGroup(&_viewGroup);
    CFrameManager::SetMainFrame(this);
}

TestHost::~TestHost()
{
    IGlobeViewFactory::SuspendOnFramed(false);
    // Each close takes its view off the list, which ends the loop. The frame and the group stay
    // registered until the last view is gone.
    while (!_views.empty())
        close(*_views.back());
    CFrameManager::SetMainFrame(nullptr);
    ViewGroup::SetDefaultViewGroup(nullptr);
}

void TestHost::AddView(IViewPort* view)
{
    EXPECT_TRUE(view->Create(_window.GetSafeHwnd()));
    _activeView = _views.emplace_back(dynamic_cast<CGlobeViewPort*>(view));
}

CGlobeViewPort& TestHost::openFile(const std::string& path)
{
    CCommandMgr::GetCmdManager()->Execute(kOpenFileCommand, utf8::toWide(path).c_str());
    CGlobeViewPort& view = *_views.at(_views.size() - 1);
    // Views stand side by side: the first at x = 0, the second at x = 200.
    SendMessage(view.GetHWnd(), WM_GIS_MOVE_VIEW, PackWords(200 * (_views.size() - 1), 0),
                PackWords(162, 122));
    return view;
}

CGlobeViewPort& TestHost::open(const std::string& mapText)
{
    return openFile(_folder.write("地图.earth", mapText));
}

void TestHost::close(CGlobeViewPort& view)
{
    _activeView = nullptr;
    // The view must still be in the list, since erasing the end iterator is undefined.
    _views.erase(std::find(_views.begin(), _views.end(), &view));

    // The model's root is the last of a view to go.
    const osg::observer_ptr<osg::Group> designRoot = view.GetDesignRoot();
    view.Destroy();
    EXPECT_TRUE(pumpUntil([&] { return !designRoot.valid(); }));
}

void TestHost::destroy(CGlobeViewPort& view)
{
    _activeView = nullptr;
    _views.erase(std::find(_views.begin(), _views.end(), &view));
    view.Destroy();
}

void TestHost::beforeNextFrame(CGlobeViewPort& view, const std::function<void()>& function)
{
    // Atomic, because the render thread sets it while this thread polls it.
    std::atomic<bool> done{false};
    view.AddViewEvent(new FunctionEvent(true, [&] {
        function();
        done = true;
    }));
    EXPECT_TRUE(pumpUntil([&] { return done.load(); }));
}

void TestHost::settle(CGlobeViewPort& view, const std::function<void()>& eachFrame)
{
    osgViewer::Viewer& viewer = *view.GetViewer();
    const auto& camera = dynamic_cast<osgEarth::Util::Map3DManipulator&>(*viewer.getCameraManipulator());
    int quietFrames = 0;
    EXPECT_TRUE(pumpUntil([&] {
        beforeNextFrame(view, [&] {
            if (eachFrame)
                eachFrame();
            const bool busy =
                camera.isSettingViewpoint() || viewer.getDatabasePager()->getRequestsInProgress();
            // A busy frame starts the count anew, so four quiet ones must follow each other.
            quietFrames = busy ? 0 : quietFrames + 1;
        });
        return quietFrames > 3;
    }));
}
