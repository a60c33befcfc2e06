#pragma once

#include <chrono>
#include <mutex>
#include <string>

namespace osgEarth {

/// "location": reason, without the credentials and query strings of any address in them.
std::string describeProblem(const std::string& location, const std::string& reason);

/// The warnings of one source. When one tile fails, hundreds usually do, so it warns only now and then.
/// Any thread.
class SourceLog
{
public:
    void cannotRead(const std::string& location, const std::string& reason);

private:
    std::mutex _mutex;
    std::chrono::steady_clock::time_point _quietUntil;
    unsigned _unreported = 0;
};

} // namespace osgEarth
