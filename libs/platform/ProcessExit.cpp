#include "platform/ProcessExit.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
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

std::atomic<int> threadsStopped{0};

/// Never returns: every signal stays blocked while it waits.
void standStill(int)
{
    threadsStopped.fetch_add(1);
    sigset_t all;
    sigfillset(&all);
    for (;;)
        sigsuspend(&all);
}

int stopSignal()
{
    static const int signal = [] {
        struct sigaction action = {};
        action.sa_handler = standStill;
        sigfillset(&action.sa_mask);
        sigaction(SIGRTMAX, &action, nullptr);
        return SIGRTMAX;
    }();
    return signal;
}

} // namespace

void StopThreadForGood(pid_t thread)
{
    const int stoppedBefore = threadsStopped.load();
    if (tgkill(getpid(), thread, stopSignal()) != 0)
        return;
    // A thread in code that a sanitizer does not see takes the signal only as it next calls a function
    // that the sanitizer wraps.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (threadsStopped.load() == stoppedBefore && std::chrono::steady_clock::now() < deadline)
        usleep(1000);
}

void CallBeforeStaticsAreDestroyed(void (*function)())
{
    const std::lock_guard lock(PendingCalls::instance().mutex);
    PendingCalls::instance().functions.push_back(function);
    std::atexit(makePendingCalls);
    if (gettid() == getpid())
        thread_local const ExitWatch watch;
}
