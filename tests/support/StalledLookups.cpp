#include "support/StalledLookups.h"

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace support::StalledLookups {
namespace {

using namespace std::chrono_literals;

/// As long as the C library's resolver waits for a server that never answers, with its default of two tries
/// of five seconds each.
constexpr auto kResolverGivesUp = 10s;

struct Held
{
    std::mutex mutex;
    std::condition_variable released;
    int count = 0;
    /// Counts the releases, so that a lookup knows whether one came after it started.
    long releases = 0;
};

/// Never destroyed: a lookup that a program has left behind may still be held as the program exits.
Held& state()
{
    static auto* const instance = new Held;
    return *instance;
}

bool inDomain(const char* name)
{
    const std::string text = name ? name : "";
    const std::string suffix = std::string(".") + kDomain;
    return text.size() > suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int holdLookup()
{
    Held& lookups = state();
    std::unique_lock lock(lookups.mutex);
    const long startedAfter = lookups.releases;
    ++lookups.count;
    lookups.released.wait_for(lock, kResolverGivesUp, [&] { return lookups.releases != startedAfter; });
    --lookups.count;
    return EAI_AGAIN;
}

} // namespace

std::string freshName()
{
    static std::atomic<int> names{0};
    return "host" + std::to_string(++names) + "." + kDomain;
}

int held()
{
    Held& lookups = state();
    const std::lock_guard lock(lookups.mutex);
    return lookups.count;
}

void releaseHeld()
{
    Held& lookups = state();
    {
        const std::lock_guard lock(lookups.mutex);
        ++lookups.releases;
    }
    lookups.released.notify_all();
}

} // namespace support::StalledLookups

/// Stands in front of the C library's function: the program exports it, so that the libraries it loads find
/// it first.
extern "C" int getaddrinfo(const char* name, const char* service, const addrinfo* hints, addrinfo** results)
{
    using Function = int(const char*, const char*, const addrinfo*, addrinfo**);
    static auto* const original = reinterpret_cast<Function*>(dlsym(RTLD_NEXT, "getaddrinfo"));

    if (support::StalledLookups::inDomain(name))
        return support::StalledLookups::holdLookup();
    return original(name, service, hints, results);
}
