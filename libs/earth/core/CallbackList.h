#pragma once

#include <osg/ref_ptr>

#include <algorithm>
#include <mutex>
#include <vector>

namespace osgEarth {

/// Holds reference-counted callbacks. Any thread.
template <typename Callback>
class CallbackList
{
public:
    /// Null is ignored.
    void add(Callback* callback)
    {
        const std::lock_guard lock(_mutex);
        if (callback)
            _callbacks.emplace_back(callback);
    }

    void remove(Callback* callback)
    {
        const std::lock_guard lock(_mutex);
        _callbacks.erase(std::remove(_callbacks.begin(), _callbacks.end(), callback), _callbacks.end());
    }

    /// Callbacks are called from a copy, outside the lock, so that they may add and remove callbacks.
    std::vector<osg::ref_ptr<Callback>> copy() const
    {
        const std::lock_guard lock(_mutex);
        return _callbacks;
    }

private:
    mutable std::mutex _mutex;
    std::vector<osg::ref_ptr<Callback>> _callbacks;
};

} // namespace osgEarth
