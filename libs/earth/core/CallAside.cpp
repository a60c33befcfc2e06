#include "earth/core/CallAside.h"

#include <chrono>
#include <deque>
#include <thread>

namespace osgEarth {
namespace {

using namespace std::chrono_literals;

/// How soon a caller goes on once its load is cancelled; a transfer of our own looks as often.
constexpr auto kCancelCheck = 20ms;
/// An idle thread of the pool ends after this long.
constexpr auto kIdleLife = 10s;

/// The flag of the call that the thread runs.
thread_local const std::atomic<bool>* tGivenUp = nullptr;

/// The threads that run calls aside. They are detached: a call that has been given up may still be waiting
/// for its server as the process ends, and nothing is to wait for it then.
class AsideThreads
{
public:
    static AsideThreads& instance()
    {
        static auto* const threads = new AsideThreads; // never destroyed: its threads may outlive statics
        return *threads;
    }

    void start(std::shared_ptr<AsideCall> call)
    {
        const std::lock_guard lock(_mutex);
        _queue.push_back(std::move(call));
        if (_queue.size() > _idle) // each idle thread takes one call
            std::thread(&AsideThreads::serve, this).detach();
        else
            _queued.notify_one();
    }

private:
    void serve()
    {
        std::unique_lock lock(_mutex);
        while (true) {
            ++_idle;
            const bool hasCall = _queued.wait_for(lock, kIdleLife, [this] { return !_queue.empty(); });
            --_idle;
            if (!hasCall)
                return;
            std::shared_ptr<AsideCall> call = std::move(_queue.front());
            _queue.pop_front();
            lock.unlock();
            call->run();
            call.reset(); // what the call holds goes here, not under the lock
            lock.lock();
        }
    }

    std::mutex _mutex;
    std::condition_variable _queued;
    std::deque<std::shared_ptr<AsideCall>> _queue;
    std::size_t _idle = 0;
};

} // namespace

bool isCallAsideGivenUp()
{
    return tGivenUp && tGivenUp->load();
}

void AsideCall::start(const std::shared_ptr<AsideCall>& call)
{
    AsideThreads::instance().start(call);
}

bool AsideCall::waitUnlessCanceled(ProgressCallback* progress)
{
    while (true) {
        {
            std::unique_lock lock(_mutex);
            if (_ran.wait_for(lock, kCancelCheck, [this] { return _done; })) {
                if (_failure)
                    std::rethrow_exception(_failure);
                return true;
            }
        }
        // Not under the lock: a load's own test may take locks of its own.
        if (isCanceled(progress)) {
            _givenUp = true;
            return false;
        }
    }
}

void AsideCall::run()
{
    tGivenUp = &_givenUp;
    try {
        _work();
    } catch (...) {
        _failure = std::current_exception();
    }
    tGivenUp = nullptr;
    _work = nullptr; // what it holds goes before its caller hears that it is done
    const std::lock_guard lock(_mutex);
    _done = true;
    _ran.notify_all();
}

} // namespace osgEarth
