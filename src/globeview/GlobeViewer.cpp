#include "globeview/GlobeViewer.h"

#include "earth/core/Notify.h"
#include "platform/ProcessExit.h"

#include <osg/ContextData>
#include <osg/GLExtensions>
#include <osg/GLObjects>
#include <osgViewer/Renderer>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

/// Each close that the driver never finishes keeps its thread, so no more than these run at once.
constexpr int kMostLateClosesAtOnce = 4;
/// The rasteriser threads may still be taking in the last picture that was sent to them. Closed at once,
/// about one connection in a hundred never closed in trials; closed after this pause, none in thousands.
constexpr std::chrono::milliseconds kDriverSettleTime{200};
/// A close takes some milliseconds; one that the driver has left waiting never ends.
constexpr std::chrono::seconds kExitWaitForLateCloses{1};

/// Closes the connections of windows that another program has destroyed, on threads of their own.
///
/// Closing such a connection ends the driver's rasteriser threads, and now and then one of them leaves while
/// the others wait for it for ever, and the close with them. Nothing else waits for these threads, and the
/// exit waits only a little: a close that is still under way then is stopped where it stands, since the
/// libraries that it is in free their locks as the process ends, and no close begins after. A few threads
/// close in turn whatever comes while they are busy, so that a driver that never finishes holds only these
/// few.
class LateCloses
{
public:
    /// Never destroyed: a close may still be under way as the statics go.
    static LateCloses& instance()
    {
        static auto* const closes = new LateCloses;
        return *closes;
    }

    void add(osg::ref_ptr<osg::GraphicsContext> context)
    {
        std::call_once(_exitWatched,
                       [] { CallBeforeStaticsAreDestroyed([] { instance().awaitBeforeExit(); }); });
        if (queueBehindOthers(context))
            OE_WARN << "The connection of a window that another program destroyed stays open until one of "
                    << kMostLateClosesAtOnce
                    << " others has closed: the graphics driver is slow to close them\n";
    }

private:
    /// Whether it is the first to wait while all threads are busy.
    bool queueBehindOthers(osg::ref_ptr<osg::GraphicsContext>& context)
    {
        const std::lock_guard lock(_mutex);
        if (_exiting) {
            context.release(); // with its connection, as the process ends
            return false;
        }
        if (_threads < kMostLateClosesAtOnce) {
            ++_threads;
            std::thread([this, first = context]() mutable { closeInTurn(first); }).detach();
            return false;
        }
        _waiting.push_back(context);
        return _waiting.size() == 1;
    }

    /// Lets go of the thread's references under the lock, as the exit may then be under way.
    void closeInTurn(osg::ref_ptr<osg::GraphicsContext>& context)
    {
        pthread_setname_np(pthread_self(), GlobeViewer::kLateCloseThreadName);
        std::unique_lock lock(_mutex);
        for (;;) {
            if (!_changed.wait_for(lock, kDriverSettleTime, [this] { return _exiting; }))
                closeUnlocked(*context, lock);
            // The context's destructor reaches OSG's statics, which may be gone once the process exits.
            if (_exiting)
                context.release();
            context = nullptr;
            if (_exiting || _waiting.empty()) {
                --_threads;
                _changed.notify_all();
                return;
            }
            context = _waiting.front();
            _waiting.pop_front();
        }
    }

    /// The exit finds the thread by its id while it closes.
    void closeUnlocked(osg::GraphicsContext& context, std::unique_lock<std::mutex>& lock)
    {
        const pid_t thread = gettid();
        _closing.push_back(thread);
        lock.unlock();
        context.closeImplementation();
        lock.lock();
        _closing.erase(std::find(_closing.begin(), _closing.end(), thread));
    }

    void awaitBeforeExit()
    {
        std::unique_lock lock(_mutex);
        _changed.wait_for(lock, kExitWaitForLateCloses, [this] { return _threads == 0; });
        _exiting = true;
        _changed.notify_all();
        for (osg::ref_ptr<osg::GraphicsContext>& context : _waiting)
            context.release();
        if (_threads > 0)
            OE_NOTICE << _threads + _waiting.size() << " connection(s) of windows that another program "
                      << "destroyed are left as the process exits: the graphics driver does not finish\n";
        _waiting.clear();
        // Under the lock, so that none of them ends meanwhile and leaves its id to another thread.
        for (const pid_t thread : _closing)
            StopThreadForGood(thread);
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    int _threads = 0;
    std::deque<osg::ref_ptr<osg::GraphicsContext>> _waiting;
    std::vector<pid_t> _closing;
    bool _exiting = false;
    std::once_flag _exitWatched;
};

/// Whether the OpenGL tables of a context number were loaded while no context was current, as a draw thread
/// does when its window has gone before it could make its context current. Such a table has no functions, and
/// the list of extensions loaded with it is empty; both are kept for the number as long as the process runs,
/// and handed to the next context that gets it.
bool hasTablesLoadedWithoutAContext(unsigned int contextID)
{
    const osg::GLExtensions* tables = osg::GLExtensions::Get(contextID, /*createIfNotInitalized=*/false);
    return tables && tables->glVersion <= 0.0f;
}

/// Closes a context and frees its number, unless its tables were loaded without it: then the number is never
/// handed out again, so that no later context calls OpenGL through them.
void closeAndFreeNumber(osg::GraphicsContext& context)
{
    const osg::State* state = context.getState();
    const unsigned int contextID = state ? state->getContextID() : 0;
    const bool keepNumber = state && hasTablesLoadedWithoutAContext(contextID);
    if (keepNumber)
        osg::ContextData::incrementContextIDUsageCount(contextID);
    context.close(/*callCloseImplementation=*/false);
    if (keepNumber) {
        // The close took the number for shared, and left what it had of the context's GL objects.
        osg::discardAllGLObjects(contextID);
        OE_INFO << "Context number " << contextID << " is not used again: its OpenGL tables were loaded "
                << "while no context was current\n";
    }
}

class AwaitableRenderer : public osgViewer::Renderer
{
public:
    explicit AwaitableRenderer(osg::Camera* camera) : osgViewer::Renderer(camera) {}

    /// Two scene views go round between cull and draw. Whoever holds both knows that neither is being drawn.
    void waitUntilIdle()
    {
        for (osgUtil::SceneView* sceneView : {_availableQueue.takeFront(), _availableQueue.takeFront()})
            if (sceneView)
                _availableQueue.add(sceneView);
    }
};

} // namespace

GlobeViewer::GlobeViewer()
{
    // It would pin the render thread, which all views share, to one processor.
    setUseConfigureAffinity(false);
    getCamera()->setRenderer(GlobeViewer::createRenderer(getCamera()));
}

bool GlobeViewer::hasGraphicsContext() const
{
    // With a keystone or stereo set-up, slave cameras have the context.
    return getCamera()->getGraphicsContext() || getNumSlaves() > 0;
}

bool GlobeViewer::canDraw() const
{
    return hasGraphicsContext() && !done();
}

void GlobeViewer::finishDrawing()
{
    if (!areThreadsRunning())
        return;
    Cameras cameras;
    getCameras(cameras);
    for (osg::Camera* camera : cameras)
        if (auto* renderer = dynamic_cast<AwaitableRenderer*>(camera->getRenderer()))
            renderer->waitUntilIdle();
}

void GlobeViewer::closeGraphics(bool windowVanished)
{
    stopDrawing(windowVanished);
    closeWindows();
}

void GlobeViewer::stopDrawing(bool windowVanished)
{
    if (std::exchange(_drawingStopped, true))
        return;
    finishDrawing();
    setDone(true);
    stopThreading();

    Contexts contexts;
    getContexts(contexts, /*onlyValid=*/false);
    for (osg::GraphicsContext* context : contexts) {
        // Made current on a window that is gone, Mesa's software renderer finds the window empty and blits
        // the last picture into a buffer of no size, which a build of Mesa with its checks on aborts. The
        // context's GL objects are left to the context then.
        // Nor can GL objects be deleted through tables that have no functions.
        osg::State* state = context->getState();
        const bool usable = state && !hasTablesLoadedWithoutAContext(state->getContextID());
        if (!windowVanished && usable && context->isRealized() && context->makeCurrent()) {
            for (osg::Camera* camera : context->getCameras())
                camera->releaseGLObjects(state);
            state->releaseGLObjects();
            osg::deleteAllGLObjects(state->getContextID());
            context->releaseContext();
        }
        // This releases what the cameras' scenes hold for the context.
        closeAndFreeNumber(*context);
        if (windowVanished) {
            // Its connection is closed on a thread of its own, which a viewer must not race to close it. A
            // viewer closes the contexts of its cameras as it goes, and they may hold the last references.
            _vanishedWindowsToClose.emplace_back(context);
            const osg::GraphicsContext::Cameras cameras = context->getCameras();
            for (osg::Camera* camera : cameras)
                camera->setGraphicsContext(nullptr);
        } else {
            _windowsToClose.emplace_back(context);
        }
    }
}

void GlobeViewer::closeWindows()
{
    for (const osg::ref_ptr<osg::GraphicsContext>& context : std::exchange(_windowsToClose, {}))
        context->closeImplementation();
    for (osg::ref_ptr<osg::GraphicsContext>& context : std::exchange(_vanishedWindowsToClose, {}))
        LateCloses::instance().add(context);
}

void GlobeViewer::realize()
{
    // Realising restarts the process's clock, by which the cameras of the other views fly.
    const osg::Timer_t startTick = osg::Timer::instance()->getStartTick();
    osgViewer::Viewer::realize();
    osg::Timer::instance()->setStartTick(startTick);
}

void GlobeViewer::stopThreading()
{
    if (!areThreadsRunning())
        return;
    osgViewer::Viewer::stopThreading();

    // That passes over the context of a window which another program has destroyed.
    Contexts contexts;
    getContexts(contexts, /*onlyValid=*/false);
    for (osg::GraphicsContext* context : contexts) {
        if (context->valid())
            continue;
        for (osg::Camera* camera : context->getCameras())
            if (osg::GraphicsOperation* renderer = camera->getRenderer())
                renderer->release();
        context->setGraphicsThread(nullptr);
    }
}

osg::GraphicsOperation* GlobeViewer::createRenderer(osg::Camera* camera)
{
    camera->setStats(new osg::Stats("Camera"));
    return new AwaitableRenderer(camera);
}
