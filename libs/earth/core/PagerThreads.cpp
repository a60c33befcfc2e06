#include "earth/core/PagerThreads.h"

#include <osgDB/DatabasePager>

#include <atomic>
#include <chrono>
#include <thread>

namespace osgEarth {
namespace {

/// How often a stop wakes the threads that wait for requests.
constexpr auto kWakeEvery = std::chrono::milliseconds(2);

/// Reaches the pager's queues, whose blocks its threads wait on for requests.
struct PagerQueues : osgDB::DatabasePager
{
    static void release(osgDB::DatabasePager& pager)
    {
        (pager.*(&PagerQueues::_fileRequestQueue))->release();
        (pager.*(&PagerQueues::_httpRequestQueue))->release();
    }
};

/// Wakes the pager's threads wherever they wait for requests, for as long as it lives. A thread's own cancel
/// wakes them once only: a thread that was about to wait as it came, and that another thread's next request
/// then put back to sleep, as taking the last request does, would wait for ever, and its join with it.
class Waker
{
public:
    explicit Waker(osgDB::DatabasePager& pager)
        : _thread([this, &pager] {
              while (!_done) {
                  PagerQueues::release(pager);
                  std::this_thread::sleep_for(kWakeEvery);
              }
          })
    {}

    ~Waker()
    {
        _done = true;
        _thread.join();
    }

    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

private:
    std::atomic<bool> _done{false};
    std::thread _thread;
};

} // namespace

void stopPagerThreads(osgDB::DatabasePager* pager)
{
    if (!pager)
        return;

    // A pager thread's own cancel joins it, but only while it still runs. The pager's cancel tells all of
    // them to stop first, so those that have stopped by the time their turn comes are never joined: nothing
    // then orders their last writes, to the pager's request lists among others, before whoever frees those,
    // and their system threads stay behind. So each is cancelled on its own, while it still runs. A thread
    // looks at its flag at least every 20 ms, even in a stalled transfer or a read that GDAL makes, so this
    // waits only that much longer.
    {
        const Waker waker(*pager);
        for (unsigned int i = 0; i < pager->getNumDatabaseThreads(); ++i)
            pager->getDatabaseThread(i)->cancel();
    }
    // Then the pager itself, so that a later request starts threads again rather than waiting for ever.
    pager->cancel();
}

} // namespace osgEarth
