#include "globeview/PassGate.h"

namespace {

constexpr std::chrono::milliseconds kMeanwhileInterval{1};

} // namespace

template <typename Change>
void PassGate::change(Change change)
{
    const std::lock_guard lock(_mutex);
    change();
    _changed.notify_all();
}

bool PassGate::enter(const std::function<void()>& finishWork)
{
    std::unique_lock lock(_mutex);
    if (shut()) {
        lock.unlock();
        finishWork();
        lock.lock();
        _standingStill = true;
        _changed.notify_all();
        _changed.wait(lock, [this] { return !shut() || _quitting; });
    }
    _standingStill = _quitting;
    return !_quitting;
}

void PassGate::rest(std::chrono::milliseconds duration)
{
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, duration, [this] { return _woken || shut(); });
    _woken = false;
}

void PassGate::setSuspended(bool suspended)
{
    change([&] { _suspended = suspended; });
}

void PassGate::hold()
{
    change([this] { ++_holds; });
}

void PassGate::release()
{
    change([this] { --_holds; });
}

void PassGate::quit()
{
    change([this] { _quitting = true; });
}

void PassGate::wake()
{
    change([this] { _woken = true; });
}

void PassGate::waitForStandstill(const std::function<void()>& meanwhile)
{
    std::unique_lock lock(_mutex);
    while (!_changed.wait_for(lock, kMeanwhileInterval, [this] { return _standingStill || !shut(); })) {
        lock.unlock();
        meanwhile();
        lock.lock();
    }
}
