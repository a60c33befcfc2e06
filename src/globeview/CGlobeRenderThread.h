#pragma once

#include "globeview/PassGate.h"
#include "platform/Messages.h"

#include <OpenThreads/Thread>

#include <atomic>
#include <vector>

class CGlobeViewPort;

/// The one thread that runs the events and the frames of all globe views, and deletes the closed ones.
/// It starts with the first view and is stopped as the process exits. Its members are for any thread.
class CGlobeRenderThread : public OpenThreads::Thread
{
public:
    /// While one lives, no pass runs and nothing is drawn, whether or not the host has suspended rendering.
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    static CGlobeRenderThread* Instance();

    void AddViewPort(CGlobeViewPort* view);
    /// Hands the view over for deletion; the caller must not touch it again.
    void RemoveViewPort(CGlobeViewPort* view);

    /// With true it returns when no pass can start and nothing is being drawn, and dispatches the caller's
    /// messages until then. On the render thread it returns at once, and the pass under way is the last.
    void SuspendOnFramed(bool suspend);

    /// Has the queued events of every view dropped at the start of the next pass.
    void RequestClear() { _clearRequested = true; }

    /// 0 until the thread has started.
    ThreadId GetId() const { return _id; }

    void run() override;

private:
    CGlobeRenderThread() = default;

    void StartOnce();
    void Stop();
    void WaitForStandstill(const std::function<void()>& meanwhile);

    // Render thread.
    /// False when no view had a frame to draw.
    bool RunPass();
    void TakeInChanges();
    void FinishDrawing();
    static void ReleaseViewPort(CGlobeViewPort* view);

    std::vector<CGlobeViewPort*> _activeViews; ///< Render thread only.

    std::mutex _listMutex; ///< Guards the next two.
    std::vector<CGlobeViewPort*> _viewsToAdd;
    std::vector<CGlobeViewPort*> _viewsToRemove;

    PassGate _gate;
    std::atomic<bool> _clearRequested{false};
    std::atomic<ThreadId> _id{0};
    std::once_flag _started;
};
