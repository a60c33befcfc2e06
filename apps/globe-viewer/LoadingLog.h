#pragma once

#include <mutex>
#include <string>
#include <vector>

/// Holds the log back while a file loads. Every layer reports a failure in its own words, and the user is
/// better served by the first of them alone.
class LoadingLog
{
public:
    LoadingLog();
    /// Passes the messages on to standard error, unless one has been taken as the reason for a failure.
    ~LoadingLog();

    /// The first message, without its tags.
    std::string takeReason();

private:
    std::mutex _mutex;
    std::vector<std::string> _messages;
};
