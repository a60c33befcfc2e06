#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

/// Decides when the render loop may run a pass, and lets other threads wait until it stands still.
class PassGate
{
public:
    // For the loop.

    /// Before each pass. At a shut gate it has the work that is still in flight finished, and then stands
    /// still until the gate opens. False when the loop is to end.
    bool enter(const std::function<void()>& finishWork);
    /// Sleeps until the time is up or another thread wants something.
    void rest(std::chrono::milliseconds duration);

    // For any thread.

    /// The host's switch; it does not nest.
    void setSuspended(bool suspended);
    /// Shuts the gate whatever the switch says, until the matching release.
    void hold();
    void release();
    /// Shuts the gate for good.
    void quit();
    /// Ends a rest.
    void wake();

    /// Returns when the loop stands still, or the gate is open again. Calls `meanwhile` again and again.
    void waitForStandstill(const std::function<void()>& meanwhile);

private:
    template <typename Change>
    void change(Change change);
    bool shut() const { return _suspended || _holds > 0 || _quitting; }

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _suspended = false;
    int _holds = 0;
    bool _quitting = false;
    bool _woken = false;
    bool _standingStill = true;
};
