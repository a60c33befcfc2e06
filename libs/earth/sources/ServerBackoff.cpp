/*
 * Adds up, for each server, the time lost to failures in a row and turns it into a pause during
 * which requests are refused. A failure creates or extends the server's entry and an answer
 * deletes it, so a server without an entry is admitted at once. Callers pass in the times, and one
 * mutex guards the map.
 */
#include "earth/sources/ServerBackoff.h"

#include <algorithm>

namespace osgEarth {
namespace {

constexpr std::chrono::seconds kToleratedLoss{1};
constexpr std::chrono::seconds kLongestPause{30};
constexpr int kPausePerTimeLost = 2;

} // namespace

ServerBackoff::Clock::duration ServerBackoff::Outage::pause() const
{
    if (timeLost < kToleratedLoss)
        return {};
    // A loss of 1 s gives a pause of 2 s, and from 15 s on it stays at 30 s.
    return std::min<Clock::duration>(timeLost * kPausePerTimeLost, kLongestPause);
}

bool ServerBackoff::admit(const std::string& server, Clock::time_point now)
{
    const std::lock_guard lock(_mutex);
    const auto found = _outages.find(server);
    if (found == _outages.end() || found->second.pause() == Clock::duration::zero())
        return true;

    Outage& outage = found->second;
    if (now < outage.nextRequest)
        return false;
    // Set before this request goes out, so that other threads are held back for another pause
    // while it is under way.
    outage.nextRequest = now + outage.pause();
    return true;
}

void ServerBackoff::recordFailure(const std::string& server, Clock::time_point start, Clock::time_point end)
{
    const std::lock_guard lock(_mutex);
    Outage& outage = _outages[server];
    // Requests that waited side by side lost the same time only once.
    end = std::max(end, outage.lastFailure);
    // With the last failure at 10 s, one that ran from 8 s to 13 s adds 3 s. One that ended at 9 s
    // adds nothing, as both its ends become 10 s.
    outage.timeLost += end - std::max(start, outage.lastFailure);
    outage.lastFailure = end;
    outage.nextRequest = end + outage.pause();
}

void ServerBackoff::recordAnswer(const std::string& server)
{
    const std::lock_guard lock(_mutex);
    _outages.erase(server);
}

} // namespace osgEarth
