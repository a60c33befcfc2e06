#pragma once

#include "earth/core/ProgressCallback.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace osgEarth {

/// Whether the calling thread runs a call aside whose caller has given it up.
bool isCallAsideGivenUp();

/// One call that runs on a thread of a shared pool, and that its caller may give up. Any thread.
class AsideCall
{
public:
    explicit AsideCall(std::function<void()> work) : _work(std::move(work)) {}

    /// Starts it on an idle thread of the pool, or on a new one.
    static void start(const std::shared_ptr<AsideCall>& call);

    /// Waits until it has run, and rethrows what it threw. False once the load is cancelled first: the call
    /// is then given up, and goes on by itself.
    bool waitUnlessCanceled(ProgressCallback* progress);

    /// On the pool's thread.
    void run();

private:
    std::function<void()> _work;
    std::exception_ptr _failure;
    std::mutex _mutex;
    std::condition_variable _ran;
    bool _done = false;
    std::atomic<bool> _givenUp{false};
};

/// Calls `work` on a thread of its own and waits for its result, but only while the load goes on: once the
/// load is cancelled, or its pager stops, this returns nothing within 20 ms, and the work goes on by itself.
///
/// It is meant for a call into another library that may wait long for a server and that cannot be told to
/// stop, such as GDAL reading a remote raster itself: closing a view then waits for none of it. So `work`
/// must own, or hold a reference to, everything that it uses, and must not use the caller's progress. In the
/// work, `isCanceled(nullptr)` says whether the caller has given it up.
template <typename Work>
auto callAside(ProgressCallback* progress, Work work) -> std::optional<decltype(work())>
{
    using Result = decltype(work());
    if (isCanceled(progress))
        return std::nullopt;

    const auto result = std::make_shared<std::optional<Result>>();
    const auto call = std::make_shared<AsideCall>([result, work]() mutable { result->emplace(work()); });
    AsideCall::start(call);
    if (!call->waitUnlessCanceled(progress))
        return std::nullopt;
    return std::move(*result);
}

} // namespace osgEarth
