#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace osgEarth {

/// Lends out objects that are costly to make and that one thread at a time may use. Any thread.
template <typename T, typename Deleter = std::default_delete<T>>
class Pool
{
public:
    using Item = std::unique_ptr<T, Deleter>;

    /// Calls `work` with a pointer to an idle item, or to one that `make` returns, which may be null.
    /// Neither runs under the pool's lock.
    template <typename Make, typename Work>
    auto with(Make make, Work work)
    {
        Item item = takeIdle();
        if (!item)
            item = make();
        auto result = work(item.get());
        if (item)
            add(std::move(item));
        return result;
    }

    void add(Item item)
    {
        const std::lock_guard lock(_mutex);
        _idle.push_back(std::move(item));
    }

private:
    Item takeIdle()
    {
        const std::lock_guard lock(_mutex);
        if (_idle.empty())
            return nullptr;
        Item item = std::move(_idle.back());
        _idle.pop_back();
        return item;
    }

    std::mutex _mutex;
    std::vector<Item> _idle;
};

} // namespace osgEarth
