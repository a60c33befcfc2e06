/*
 * Queues messages by target thread under a lock; the target later runs its own outside the lock,
 * so a message may itself post.
 */
#include "host/frame/CSynchronizer.h"

#include <algorithm>

CSynchronizer* CSynchronizer::GetInst()
{
    static auto* synchronizer = new CSynchronizer;
    return synchronizer;
}

void CSynchronizer::postAsyncMessage(ThreadId thread, AsyncMessage message)
{
    const std::lock_guard lock(_mutex);
    _queues[thread].push_back(std::move(message));
}

bool CSynchronizer::runAsyncMessages(bool all)
{
    const ThreadId thread = GetCurrentThreadId();
    // Counted up front, so that messages posted meanwhile wait for the next call: with three
    // queued and the first posting a fourth to this thread, three run.
    const std::size_t queued = countQueued(thread);

    // One at a time, so that a message that throws does not take the later ones with it.
    for (std::size_t left = all ? queued : std::min<std::size_t>(queued, 1); left > 0; --left)
        if (const AsyncMessage message = takeOldest(thread))
            message();
    return queued > 0;
}

std::size_t CSynchronizer::countQueued(ThreadId thread)
{
    const std::lock_guard lock(_mutex);
    const auto queue = _queues.find(thread);
    return queue == _queues.end() ? 0 : queue->second.size();
}

CSynchronizer::AsyncMessage CSynchronizer::takeOldest(ThreadId thread)
{
    const std::lock_guard lock(_mutex);
    const auto queue = _queues.find(thread);
    if (queue == _queues.end())
        return nullptr;

    AsyncMessage oldest = std::move(queue->second.front());
    queue->second.pop_front();
    // Dropping an emptied queue is what lets front() above rely on a message being there.
    if (queue->second.empty())
        _queues.erase(queue);
    return oldest;
}
