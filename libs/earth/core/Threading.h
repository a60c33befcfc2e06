#pragma once

#include <map>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace osgEarth::Threading {

using ReadWriteMutex = std::shared_mutex;

inline std::thread::id getCurrentThreadId()
{
    return std::this_thread::get_id();
}

/// One value for each thread that asks. Unlike `thread_local` ones, they go when their owner does.
template <typename T>
class PerThread
{
public:
    T& get()
    {
        const std::lock_guard lock(_mutex);
        return _values[getCurrentThreadId()];
    }

private:
    std::mutex _mutex;
    std::map<std::thread::id, T> _values;
};

} // namespace osgEarth::Threading
