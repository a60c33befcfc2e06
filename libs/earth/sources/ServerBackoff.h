#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace osgEarth {

/// Remembers which servers are failing, so that threads do not spend their time waiting for them. Any thread.
///
/// A server is left alone once its failures in a row have cost a second, which takes one time-out but several
/// quick errors: a single broken tile does not shut out the others. The pause grows with the time lost.
class ServerBackoff
{
public:
    using Clock = std::chrono::steady_clock;

    /// Whether a request may go out. After a pause, one is let through to see whether the server is back.
    bool admit(const std::string& server, Clock::time_point now);

    void recordFailure(const std::string& server, Clock::time_point start, Clock::time_point end);
    void recordAnswer(const std::string& server);

private:
    struct Outage
    {
        Clock::duration pause() const;

        Clock::duration timeLost{};
        Clock::time_point lastFailure;
        Clock::time_point nextRequest;
    };

    std::mutex _mutex;
    std::map<std::string, Outage> _outages;
};

} // namespace osgEarth
