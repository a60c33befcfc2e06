#pragma once

#include "platform/Messages.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>

/// Hands work from any thread to another that looks for it now and then, as the render thread does.
class CSynchronizer
{
public:
    using AsyncMessage = std::function<void()>;

    static CSynchronizer* GetInst();

    void postAsyncMessage(ThreadId thread, AsyncMessage message);

    /// Runs the oldest message queued for the calling thread, or all that were queued before the call.
    /// False when there was none.
    bool runAsyncMessages(bool all);

private:
    CSynchronizer() = default;

    std::size_t countQueued(ThreadId thread);
    AsyncMessage takeOldest(ThreadId thread);

    std::mutex _mutex;
    std::map<ThreadId, std::deque<AsyncMessage>> _queues; ///< None of them is empty.
};
