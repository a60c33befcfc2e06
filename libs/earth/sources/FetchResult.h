#pragma once

#include <string>

namespace osgEarth {

/// The largest file or download that is read into memory.
constexpr std::size_t kMaxFetchedBytes = 64 << 20;

/// What came of reading a file or a URL.
struct FetchResult
{
    enum Status
    {
        OK,
        NOT_FOUND,
        FAILED,      ///< Asking again would not help.
        UNAVAILABLE, ///< A failure that may pass, such as a server that is down.
        CANCELED
    };

    static FetchResult success(std::string bytes) { return {OK, std::move(bytes), {}}; }
    static FetchResult failure(Status status, std::string reason) { return {status, {}, std::move(reason)}; }

    Status status = FAILED;
    std::string bytes;
    std::string reason; ///< For the log.
};

} // namespace osgEarth
