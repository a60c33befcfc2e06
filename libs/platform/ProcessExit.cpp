#include "platform/ProcessExit.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct PendingCalls
{
    std::mutex mutex;
    std::vector<void (*)()> functions;

    static PendingCalls& instance()
    {
        static auto* calls = new PendingCalls;
        return *calls;
    }
};

void makePendingCalls()
{
    std::unique_lock lock(PendingCalls::instance().mutex);
    const auto functions = std::exchange(PendingCalls::instance().functions, {});
    lock.unlock();
    for (const auto function : functions)
        function();
}

/// The exiting thread's thread-locals are destroyed before any static.
struct ExitWatch
{
    ~ExitWatch() { makePendingCalls(); }
};

} // namespace

void CallBeforeStaticsAreDestroyed(void (*function)())
{
    const std::lock_guard lock(PendingCalls::instance().mutex);
    PendingCalls::instance().functions.push_back(function);
    std::atexit(makePendingCalls);
    if (gettid() == getpid())
        thread_local const ExitWatch watch;
}
