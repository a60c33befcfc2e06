/*
 * Draws all globe views in turn on one thread. Other threads only queue views under _listMutex and
 * wake the gate; the render thread takes the queues in at the start of a pass and then works
 * through _activeViews without a lock. Hold and SuspendOnFramed stop it at the gate, and the
 * waiting thread goes on handling messages, since the render thread may depend on an answer. Host
 * messages run before and after the frames of each pass.
 */
#include "globeview/CGlobeRenderThread.h"

#include "globeview/CGlobeViewPort.h"
#include "globeview/Guarded.h"
#include "host/frame/CSynchronizer.h"
#include "host/model/CModelManager.h"
#include "host/model/ISessionMgr.h"
#include "host/tools/COperatorManager.h"
#include "host/views/CViewManager.h"
#include "host/views/SelectionSetManager.h"
#include "platform/CWinThread.h"
#include "platform/ProcessExit.h"

#include <algorithm>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kIdleRest{100};
constexpr std::chrono::milliseconds kStopPollInterval{1};

void runHostMessages()
{
    runGuarded("An asynchronous message", [] { CSynchronizer::GetInst()->runAsyncMessages(true); });
}

/// The render thread may be waiting in SendMessage for the very thread that waits for it.
void answerSentMessages()
{
    AfxGetThread()->AnswerSentMessages();
}

} // namespace

CGlobeRenderThread::Hold::Hold()
{
    // The gate has to be held before the wait; the other way round, a new pass could begin in
    // between.
    Instance()->_gate.hold();
    Instance()->WaitForStandstill(answerSentMessages);
}

CGlobeRenderThread::Hold::~Hold()
{
    Instance()->_gate.release();
}

CGlobeRenderThread* CGlobeRenderThread::Instance()
{
    // Never deleted, so that calls made while statics are being destroyed still find it.
    static auto* thread = new CGlobeRenderThread;
    return thread;
}

void CGlobeRenderThread::AddViewPort(CGlobeViewPort* view)
{
    StartOnce();
    const std::lock_guard lock(_listMutex);
    _viewsToAdd.push_back(view);
    _gate.wake();
}

void CGlobeRenderThread::RemoveViewPort(CGlobeViewPort* view)
{
    StartOnce();
    const std::lock_guard lock(_listMutex);
    _viewsToRemove.push_back(view);
    _gate.wake();
}

void CGlobeRenderThread::SuspendOnFramed(bool suspend)
{
    _gate.setSuspended(suspend);
    // Only suspending waits; lifting the suspension returns at once.
    if (suspend)
        WaitForStandstill([] { AfxGetThread()->PumpPendingMessage(); });
}

void CGlobeRenderThread::WaitForStandstill(const std::function<void()>& meanwhile)
{
    // On the render thread itself this would be a wait for its own standstill, without end.
    if (GetCurrentThreadId() != _id)
        _gate.waitForStandstill(meanwhile);
}

void CGlobeRenderThread::StartOnce()
{
    std::call_once(_started, [this] {
        // A failed start is not tried again, since call_once counts a normal return as done.
        if (start() != 0) {
            OE_WARN << "The render thread cannot be started\n";
            return;
        }
        // run() stores the id as its first step. Stop and WaitForStandstill recognise the render
        // thread by it, so nobody may go on before it is set.
        while (_id == 0)
            std::this_thread::yield();
        CallBeforeStaticsAreDestroyed([] { Instance()->Stop(); });
    });
}

void CGlobeRenderThread::Stop()
{
    _gate.quit();
    // When the exit comes from the render thread itself, waiting for it to finish would never end.
    if (GetCurrentThreadId() == _id)
        return;
    // A plain join would block a SendMessage from the render thread to this one, so the wait polls
    // and answers until the thread has ended.
    for (; isRunning(); std::this_thread::sleep_for(kStopPollInterval))
        answerSentMessages();
    join();
}

void CGlobeRenderThread::run()
{
    _id = GetCurrentThreadId();
    // A pass that drew is followed by the next at once; one in which no view drew is followed by a
    // rest.
    while (_gate.enter([this] { FinishDrawing(); }))
        if (!RunPass())
            _gate.rest(kIdleRest);

    // The process is exiting. Open views remain the host's, but their threads must not outlive the statics.
    TakeInChanges();
    // The queues have just been taken in once more, so a view added shortly before the exit is
    // stopped too.
    for (CGlobeViewPort* view : _activeViews)
        view->StopThreads();
}

bool CGlobeRenderThread::RunPass()
{
    TakeInChanges();
    // Reading and clearing in one step keeps a request that arrives during the clearing for the
    // next pass.
    if (_clearRequested.exchange(false))
        for (CGlobeViewPort* view : _activeViews)
            view->ClearViewEvents();

    bool drew = false;
    runHostMessages();
    for (CGlobeViewPort* view : _activeViews)
        runGuarded("A frame", [&] { drew |= view->RenderFrame(); });
    runHostMessages();
    return drew;
}

void CGlobeRenderThread::TakeInChanges()
{
    std::unique_lock lock(_listMutex);
    // Both queues are emptied under the lock and worked through after it, so other threads can
    // queue views while one is being closed.
    const std::vector<CGlobeViewPort*> added = std::exchange(_viewsToAdd, {});
    const std::vector<CGlobeViewPort*> removed = std::exchange(_viewsToRemove, {});
    lock.unlock();
    if (added.empty() && removed.empty())
        return;

    // A view that comes or goes resizes or releases what it shares with the others, fonts for one.
    FinishDrawing();
    // Additions come first, so a view added and removed between two passes is still taken out of
    // the list before it is deleted.
    _activeViews.insert(_activeViews.end(), added.begin(), added.end());
    for (CGlobeViewPort* view : removed) {
        _activeViews.erase(std::remove(_activeViews.begin(), _activeViews.end(), view), _activeViews.end());
        runGuarded("Closing a view", [view] { ReleaseViewPort(view); });
        // RemoveViewPort hands the view over for deletion; its caller must not use the pointer
        // afterwards.
        delete view;
    }
}

void CGlobeRenderThread::FinishDrawing()
{
    for (CGlobeViewPort* view : _activeViews)
        view->FinishDrawing();
}

void CGlobeRenderThread::ReleaseViewPort(CGlobeViewPort* view)
{
    using namespace kvx::designfile::model;
    using namespace kvx::views;
    if (!view)
        return;

    selection::SelectionSetManager::GetManager()->SetHitElement(nullptr);
    // Has to precede SetActiveModel(nullptr), because it empties the selections of the model that
    // is still active.
    selection::SelectionSetManager::GetManager()->EmptyAll(CModelManager::GetActiveModel());
    tool::COperatorManager::GetInst()->SetActiveTool(nullptr);
    view::CViewManager::GetManager()->MouseEnterView(nullptr);
    CModelManager::GetInst()->SetActiveModel(nullptr);
    view::CViewManager::GetActiveViewSet().RemoveViewport(view);
    ISessionMgr::GetManager()->Destory();
}
