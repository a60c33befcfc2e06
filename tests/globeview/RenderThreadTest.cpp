#include "globeview/GlobeMessages.h"
#include "globeview/GlobeViewer.h"
#include "globeview/IGlobeViewFactory.h"
#include "globeview/TestHost.h"
#include "host/frame/CSynchronizer.h"
#include "host/model/CModelManager.h"
#include "host/model/ISessionMgr.h"
#include "host/tools/COperatorManager.h"
#include "host/tools/CTool.h"
#include "host/views/CViewManager.h"
#include "platform/Utf8.h"
#include "support/CapturedLog.h"
#include "support/Desktop.h"
#include "support/ResidentMemory.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <osg/GLExtensions>
#include <osgDB/DatabasePager>
#include <osgViewer/Viewer>
#include <pthread.h>

#include <thread>

#include <X11/Xlib.h>

using namespace kvx::designfile::model;
using kvx::views::view::IViewPort;
using support::pumpUntil;

namespace {

/// A close of a window's connection that the driver never finishes keeps what the connection holds.
bool aWindowWasDestroyedByAnotherProgram = false;

/// Runs, once, as the next connection to the X server closes: a driver may take its time there.
std::atomic<std::function<void()>*> whileAConnectionCloses{nullptr};

/// Makes every close of a window's connection that waits for the driver on a thread of its own wait for
/// ever, as the driver's close now and then does.
std::atomic<bool> lateClosesNeverEnd{false};
/// Holds them until it is cleared, as a slow driver does.
std::atomic<bool> lateClosesHeld{false};
/// Lets them go on as libX11 ends, at the process's end, once the exit has left them.
std::atomic<bool> lateClosesGoOnAsXEnds{false};
/// The connections that they have closed.
std::atomic<int> lateClosesEnded{0};

bool isALateClose()
{
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return std::string_view(name) == GlobeViewer::kLateCloseThreadName;
}

} // namespace

/// Stands in front of libX11's.
extern "C" int XCloseDisplay(Display* display)
{
    static auto* const original = reinterpret_cast<int (*)(Display*)>(dlsym(RTLD_NEXT, "XCloseDisplay"));
    if (const std::function<void()>* meanwhile = whileAConnectionCloses.exchange(nullptr))
        (*meanwhile)();
    while (lateClosesNeverEnd && isALateClose())
        std::this_thread::sleep_for(std::chrono::hours(1));
    while (lateClosesHeld && isALateClose())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int closed = original(display);
    if (isALateClose())
        ++lateClosesEnded;
    return closed;
}

/// Stands in front of libX11's, which libX11 calls as it frees its locks on its way out of the process.
extern "C" Status XFreeThreads()
{
    static auto* const original = reinterpret_cast<Status (*)()>(dlsym(RTLD_NEXT, "XFreeThreads"));
    const Status freed = original();
    if (lateClosesGoOnAsXEnds) {
        lateClosesHeld = false;
        // Time for a close that goes on to end its window's two connections, or to crash trying.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (lateClosesEnded < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return freed;
}

/// Asked by LeakSanitizer as the process ends. CTest runs each test in a process of its own.
extern "C" int __lsan_is_turned_off()
{
    return aWindowWasDestroyedByAnotherProgram;
}

namespace {

using RenderThread = TestHost;

/// Makes each draw last until the UI thread has dispatched a message, so that one is nearly always under way.
struct LongDraw : osg::Camera::DrawCallback
{
    explicit LongDraw(HWND window) : window(window) {}

    void operator()(osg::RenderInfo&) const override
    {
        drawing = true;
        SendMessage(window, WM_USER);
        ++count;
        drawing = false;
    }

    HWND window;
    mutable std::atomic<bool> drawing{false};
    mutable std::atomic<int> count{0};
};

osg::ref_ptr<LongDraw> makeDrawsLong(CGlobeViewPort& view, HWND window)
{
    osg::ref_ptr<LongDraw> draw = new LongDraw(window);
    IGlobeViewFactory::SuspendOnFramed(true);
    view.GetViewer()->getCamera()->setFinalDrawCallback(draw);
    IGlobeViewFactory::SuspendOnFramed(false);
    EXPECT_TRUE(pumpUntil([&] { return draw->count > 1; }));
    return draw;
}

TEST(ViewEventQueue, CallsAnEventByWhenItCameAndWhatItAskedFor)
{
    const std::tuple<bool, bool, const char*> cases[] = {
        // during the frame, IsPreFrame, calls around two frames
        {false, true, "pre||"},
        {false, false, "pre|post|"},
        {true, true, "|postpre|"},
        {true, false, "|post|"},
    };
    for (const auto& [duringFrame, isPreFrame, expected] : cases) {
        std::string calls;
        const ViewEventQueue::Event event = new FunctionEvent(
            isPreFrame, [&] { calls += "pre"; }, [&] { calls += "post"; });
        ViewEventQueue queue;
        queue.add(duringFrame ? nullptr : event);
        for (const bool isFirstFrame : {true, false}) {
            queue.runPreFrame();
            calls += '|';
            queue.add(duringFrame && isFirstFrame ? event : nullptr);
            queue.runPostFrame();
        }
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(RenderThread, ServesAllViewsAndTheHostsMessagesWhateverTheyThrow)
{
    const support::CapturedLog log;
    CGlobeViewPort& first = open();
    CGlobeViewPort& second = open();
    const ThreadId renderThread = first.GetRenderThreadId();

    std::atomic<ThreadId> messageThread{0};
    CSynchronizer::GetInst()->postAsyncMessage(renderThread, [] { throw std::runtime_error("bad message"); });
    CSynchronizer::GetInst()->postAsyncMessage(renderThread, [&] { messageThread = GetCurrentThreadId(); });
    first.AddViewEvent(new FunctionEvent(true, [] { throw std::runtime_error("bad event"); }));

    for (CGlobeViewPort* view : {&first, &second})
        beforeNextFrame(*view, [&] { EXPECT_EQ(GetCurrentThreadId(), renderThread); });
    EXPECT_TRUE(pumpUntil([&] { return messageThread == renderThread; }));
    EXPECT_THAT(log.text(),
                testing::AllOf(testing::HasSubstr("bad message"), testing::HasSubstr("bad event")));
}

TEST_F(RenderThread, APauseReturnsToEveryCallerOnlyWhenNothingIsDrawn)
{
    CGlobeViewPort& view = open();
    const osg::ref_ptr<LongDraw> draw = makeDrawsLong(view, _window.GetSafeHwnd());
    const auto pause = [&] {
        IGlobeViewFactory::SuspendOnFramed(true);
        EXPECT_FALSE(draw->drawing);
        return draw->count.load();
    };

    for (int round = 0; round < 10; ++round) {
        IGlobeViewFactory::SuspendOnFramed(false);
        ASSERT_TRUE(support::waitUntil([&] { return draw->drawing.load(); }));
        std::future<int> otherCaller = std::async(std::launch::async, pause);
        const int count = pause();
        EXPECT_EQ(otherCaller.get(), count);
        EXPECT_FALSE(AfxGetThread()->AnswerSentMessages()) << "a draw has begun since";
    }
}

TEST_F(RenderThread, AnEventMayPauseItAndAClearRequestDropsWhatWaits)
{
    CGlobeViewPort& view = open();
    beforeNextFrame(view, [] { IGlobeViewFactory::SuspendOnFramed(true); });
    IGlobeViewFactory::SuspendOnFramed(true);

    const auto mustNotRun = [] { ADD_FAILURE() << "a cleared event ran"; };
    // The first event, as it is dropped, asks for another clear. That one is to drop the second, which
    // arrives at the end of the same pass.
    const osg::ref_ptr<FunctionEvent> second = new FunctionEvent(true, mustNotRun);
    std::atomic<bool> secondQueued{false};
    const auto queueSecond = [&] {
        view.AddViewEvent(second);
        secondQueued = true;
    };
    std::shared_ptr<void> onDrop(nullptr, [&](void*) {
        IGlobeViewFactory::ClearEvent();
        view.AddViewEvent(new FunctionEvent(
            false, [] {}, queueSecond));
    });
    view.AddViewEvent(new FunctionEvent(true, mustNotRun, [onDrop = std::move(onDrop)] {}));

    IGlobeViewFactory::ClearEvent();
    IGlobeViewFactory::SuspendOnFramed(false);
    EXPECT_TRUE(pumpUntil([&] { return secondQueued && second->referenceCount() == 1; }));
}

TEST_F(RenderThread, StopsDrawingBeforeAWindowGoesButStillRunsItsEvents)
{
    CGlobeViewPort& view = open();
    const osg::ref_ptr<LongDraw> draw = makeDrawsLong(view, _window.GetSafeHwnd());
    ASSERT_TRUE(support::waitUntil([&] { return draw->drawing.load(); }));

    view.DestroyWindow();
    EXPECT_FALSE(draw->drawing);
    const int count = draw->count;
    beforeNextFrame(view);
    beforeNextFrame(view);
    EXPECT_EQ(draw->count, count);
}

TEST_F(RenderThread, GoesOnWhenAnotherProgramDestroysAViewAsItShows)
{
    CGlobeViewPort& other = open();
    IGlobeViewFactory::SuspendOnFramed(true);
    CGlobeViewPort& destroyed = open();
    aWindowWasDestroyedByAnotherProgram = true;
    support::xdotool("windowclose " + std::to_string(destroyed.GetHWnd()));
    IGlobeViewFactory::SuspendOnFramed(false);
    // The render thread comes to the view before this thread hears that the window has gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    EXPECT_TRUE(pumpUntil([&] { return !destroyed.GetSafeHwnd(); }));
    beforeNextFrame(other);
}

TEST_F(RenderThread, GivesNoLaterViewTheOpenGLTablesThatAVanishedWindowsDrawThreadLoadedWithoutItsContext)
{
    struct CheckTables : osg::Camera::DrawCallback
    {
        void operator()(osg::RenderInfo& info) const override
        {
            const osg::GLExtensions& tables = *info.getState()->get<osg::GLExtensions>();
            usable = tables.glVersion > 0.0f && tables.glCreateShader;
            ++count;
        }
        mutable std::atomic<bool> usable{false};
        mutable std::atomic<int> count{0};
    };
    CGlobeViewPort& vanishing = open();
    beforeNextFrame(vanishing);
    const unsigned int number =
        vanishing.GetViewer()->getCamera()->getGraphicsContext()->getState()->getContextID();

    // A draw thread whose window went before it could make its context current loads the tables of the
    // context's number all the same, with no context. Here they are loaded so after the view has drawn.
    IGlobeViewFactory::SuspendOnFramed(true);
    std::thread([number] { osg::GLExtensions::Set(number, new osg::GLExtensions(number)); }).join();
    aWindowWasDestroyedByAnotherProgram = true;
    support::xdotool("windowclose " + std::to_string(vanishing.GetHWnd()));
    EXPECT_TRUE(pumpUntil([&] { return !vanishing.GetSafeHwnd(); }));
    IGlobeViewFactory::SuspendOnFramed(false);

    // A view given that number would call glCreateShader through a null pointer as it compiled its shaders.
    CGlobeViewPort& next = open();
    const osg::ref_ptr<CheckTables> check = new CheckTables;
    beforeNextFrame(next, [&] { next.GetViewer()->getCamera()->setFinalDrawCallback(check); });
    EXPECT_TRUE(pumpUntil([&] { return check->count > 1; }));
    EXPECT_TRUE(check->usable);
}

TEST_F(RenderThread, DrawsTheOtherViewsWhileAClosingViewsConnectionCloses)
{
    struct CountDraws : osg::Camera::DrawCallback
    {
        void operator()(osg::RenderInfo&) const override { ++count; }
        mutable std::atomic<int> count{0};
    };
    CGlobeViewPort& other = open();
    CGlobeViewPort& closing = open();
    const osg::ref_ptr<CountDraws> draws = new CountDraws;
    beforeNextFrame(other, [&] { other.GetViewer()->getCamera()->setFinalDrawCallback(draws); });
    beforeNextFrame(closing);

    bool drewMeanwhile = false;
    std::function<void()> meanwhile = [&] {
        const int before = draws->count;
        drewMeanwhile = support::waitUntil([&] { return draws->count > before + 2; });
    };
    whileAConnectionCloses = &meanwhile;
    close(closing);
    whileAConnectionCloses = nullptr;
    EXPECT_TRUE(drewMeanwhile);
}

TEST_F(RenderThread, ClosingAViewReleasesTheHostsStateAndLeavesTheOthersDrawing)
{
    using namespace kvx::views;
    CGlobeViewPort& staying = open();
    CGlobeViewPort& closing = open();
    view::CViewManager::GetActiveViewSet().AddViewport(&closing);
    static tool::CTool tool;
    tool::COperatorManager::GetInst()->SetActiveTool(&tool);
    ASSERT_TRUE(ISessionMgr::GetManager()->IsOpen());

    // The host is called under no lock of the thread's, so it may close another view from there.
    ISessionMgr::GetManager()->SetEndHandler([] {
        ISessionMgr::GetManager()->SetEndHandler(nullptr);
        IGlobeViewFactory::CreateView(L"never-created.earth")->Destroy();
    });
    close(closing);

    EXPECT_FALSE(ISessionMgr::GetManager()->IsOpen());
    EXPECT_FALSE(CModelManager::GetActiveModel());
    EXPECT_FALSE(staying.GetActiveTool());
    EXPECT_THAT(view::CViewManager::GetActiveViewSet().GetViewports(), testing::IsEmpty());
    makeDrawsLong(staying, _window.GetSafeHwnd());
}

/// The host's toolkit: its own connection to the X server owns the windows in which the host opens views,
/// and destroys them before the host calls Destroy.
class Toolkit
{
public:
    Toolkit() : _display(XOpenDisplay(nullptr)) {}
    ~Toolkit() { XCloseDisplay(_display); }
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    HWND createWidget(HWND parent)
    {
        const Window widget = XCreateSimpleWindow(_display, parent, 0, 0, kViewWidth, kViewHeight, 0, 0, 0);
        XMapWindow(_display, widget);
        XSync(_display, False);
        return widget;
    }

    void destroyWidget(HWND widget)
    {
        XDestroyWindow(_display, widget);
        XSync(_display, False);
    }

    static constexpr int kViewWidth = 162;
    static constexpr int kViewHeight = 122;

private:
    Display* const _display;
};

enum class DestroyCall
{
    AtOnce,            ///< before the news that the window has gone comes to the host's thread
    AfterTheWindowWent ///< once the view has heard it
};

DestroyCall destroyCallOfClose(int close)
{
    return close % 2 ? DestroyCall::AfterTheWindowWent : DestroyCall::AtOnce;
}

/// Opens a view in a widget of the toolkit, has it draw, and closes it as the toolkit does. Returns when
/// the render thread has deleted the view.
void openAndCloseInAWidget(Toolkit& toolkit, HWND parent, const std::string& mapFile, DestroyCall call)
{
    const HWND widget = toolkit.createWidget(parent);
    IViewPort* view = IGlobeViewFactory::CreateView(utf8::toWide(mapFile).c_str());
    ASSERT_TRUE(view->Create(widget));
    SendMessage(view->GetHWnd(), WM_GIS_MOVE_VIEW, 0, PackWords(Toolkit::kViewWidth, Toolkit::kViewHeight));
    for (int frame = 0; frame < 3; ++frame)
        TestHost::beforeNextFrame(dynamic_cast<CGlobeViewPort&>(*view));

    toolkit.destroyWidget(widget);
    if (call == DestroyCall::AfterTheWindowWent) {
        ASSERT_TRUE(pumpUntil([&] { return !view->GetHWnd(); }));
    }
    const osg::observer_ptr<osg::Group> designRoot = dynamic_cast<CGlobeViewPort&>(*view).GetDesignRoot();
    view->Destroy();
    EXPECT_TRUE(pumpUntil([&] { return !designRoot.valid(); }));
}

struct Usage
{
    static long countEntries(const char* folder)
    {
        return std::distance(std::filesystem::directory_iterator(folder), {});
    }

    long threads = countEntries("/proc/self/task");
    long files = countEntries("/proc/self/fd");
    double mebibytes = support::residentMebibytes();
};

TEST_F(RenderThread, AHundredViewsInTurnLeaveNothingBehind)
{
    // No sky: compiling its shaders for every view would take most of a minute.
    const std::string map =
        "<map><image driver='gdal' url='" + support::builtFile("data/world.tif") + "'/></map>";
    const auto openAndClose = [&] {
        CGlobeViewPort& view = open(map);
        for (int frame = 0; frame < 3; ++frame)
            beforeNextFrame(view);
        close(view);
    };
    openAndClose();
    const Usage afterFirst;
    for (int i = 1; i < 100; ++i)
        openAndClose();

    // A thread is listed for a moment after it has been joined.
    EXPECT_TRUE(pumpUntil([&] { return Usage().threads <= afterFirst.threads; }));
    const Usage afterLast;
    EXPECT_EQ(afterLast.files, afterFirst.files);
    RecordProperty("MiBPerView", std::to_string((afterLast.mebibytes - afterFirst.mebibytes) / 99));
    // The sanitizers keep freed memory, or the history of every access to it; AddressSanitizer finds leaks.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(afterLast.mebibytes - afterFirst.mebibytes, 99.0);
#endif
}

TEST_F(RenderThread, AViewsWindowThatTheHostsToolkitDestroysLeavesNothingBehind)
{
    aWindowWasDestroyedByAnotherProgram = true;
    const std::string map =
        _folder.write("world.earth",
                      "<map><image driver='gdal' url='" + support::builtFile("data/world.tif") + "'/></map>");
    Toolkit toolkit;
    beforeNextFrame(open(map));
    const Usage before;

    // The driver is slow to close the first connections, so that the others wait their turn.
    const support::CapturedLog log;
    lateClosesHeld = true;
    for (int i = 0; i < 20; ++i) {
        ASSERT_NO_FATAL_FAILURE(
            openAndCloseInAWidget(toolkit, _window.GetSafeHwnd(), map, destroyCallOfClose(i)));
    }
    lateClosesHeld = false;
    EXPECT_THAT(log.warnings(), testing::Contains(testing::HasSubstr("stays open")).Times(1));

    // The connections close on threads of their own, which end soon after.
    constexpr long kMostThreadsMore = 3;
    constexpr long kMostFilesMore = 2;
    Usage after;
    EXPECT_TRUE(pumpUntil([&] {
        after = Usage();
        return after.threads <= before.threads + kMostThreadsMore &&
               after.files <= before.files + kMostFilesMore;
    })) << "threads "
        << before.threads << " -> " << after.threads << ", files " << before.files << " -> " << after.files;
    RecordProperty("MiBPerClose", std::to_string((after.mebibytes - before.mebibytes) / 20));
}

struct ClosesThatNeverEnd : TestHost
{
    static constexpr int kVanishedWindows = 5;

    [[noreturn]] void exitAfterVanishedWindows()
    {
        const support::CapturedLog log;
        const std::string map = _folder.write("bare.earth", kBareGlobe);
        lateClosesNeverEnd = true;
        Toolkit toolkit;
        for (int i = 0; i < kVanishedWindows; ++i)
            openAndCloseInAWidget(toolkit, _window.GetSafeHwnd(), map, destroyCallOfClose(i));
        // Those that wait are few, and the rest stay open.
        EXPECT_THAT(log.warnings(), testing::Contains(testing::HasSubstr("stays open")).Times(1));

        std::filesystem::remove_all(_folder.path());
        std::exit(HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
    }
};

TEST_F(ClosesThatNeverEnd, HoldNeitherTheHostNorTheExit)
{
    aWindowWasDestroyedByAnotherProgram = true;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitAfterVanishedWindows(), testing::ExitedWithCode(0), "");
}

/// The exit leaves a close that takes longer than it waits, and that close ends while the process ends.
TEST_F(RenderThread, AnExitLeavesALateCloseNothingThatItTearsDown)
{
    aWindowWasDestroyedByAnotherProgram = true;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto exitWhileACloseWaits = [this] {
        const std::string map = _folder.write("bare.earth", kBareGlobe);
        Toolkit toolkit;
        lateClosesHeld = true;
        openAndCloseInAWidget(toolkit, _window.GetSafeHwnd(), map, DestroyCall::AtOnce);
        lateClosesGoOnAsXEnds = true;
        std::filesystem::remove_all(_folder.path());
        std::exit(HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
    };
    EXPECT_EXIT(exitWhileACloseWaits(), testing::ExitedWithCode(0), "");
}

enum class AtExit
{
    Open,
    Paused,
    Loading
};

struct ProcessExit : TestHost, testing::WithParamInterface<AtExit>
{
    [[noreturn]] void exitWithTwoViews()
    {
        open();
        CGlobeViewPort& view = openFile(support::builtFile("data/sample.earth"));
        if (GetParam() == AtExit::Loading)
            EXPECT_TRUE(
                pumpUntil([&] { return view.GetViewer()->getDatabasePager()->getRequestsInProgress(); }));
        else
            settle(view);
        IGlobeViewFactory::SuspendOnFramed(GetParam() == AtExit::Paused);

        std::filesystem::remove_all(_folder.path());
        std::exit(HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
    }
};

TEST_P(ProcessExit, IsClean)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithTwoViews(), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(WithViews, ProcessExit,
                         testing::Values(AtExit::Open, AtExit::Paused, AtExit::Loading));

} // namespace
