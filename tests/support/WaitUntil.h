#pragma once

#include <chrono>
#include <thread>

namespace support {

/// Polls a condition. It gives up, with false, only after so long that no load on the machine explains it.
template <typename Condition>
[[nodiscard]] bool waitUntil(Condition&& condition)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + minutes(2);
    while (!condition()) {
        if (steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

} // namespace support
