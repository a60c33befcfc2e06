/*
 * A list keeps the entries in order of last use while a map leads from a key to its list entry,
 * and one mutex guards both so that they change together.
 */
#pragma once

#include <list>
#include <map>
#include <mutex>
#include <optional>

namespace osgEarth {

/// Keeps the values that were used last. Any thread.
template <typename Key, typename Value>
class LRUCache
{
public:
    explicit LRUCache(std::size_t capacity) : _capacity(capacity) {}

    std::optional<Value> get(const Key& key)
    {
        const std::lock_guard lock(_mutex);
        const auto found = _index.find(key);
        if (found == _index.end())
            return std::nullopt;
        // Splicing relinks the entry in place, so the iterator in the index stays valid.
        _newestFirst.splice(_newestFirst.begin(), _newestFirst, found->second);
        return found->second->second;
    }

    void insert(const Key& key, Value value)
    {
        const std::lock_guard lock(_mutex);
        // Left in the list, the old entry would later be evicted and take the key's live index
        // entry with it.
        if (const auto found = _index.find(key); found != _index.end())
            _newestFirst.erase(found->second);
        _newestFirst.emplace_front(key, std::move(value));
        _index.insert_or_assign(key, _newestFirst.begin());
        // With capacity 2, inserting a and b, getting a, then inserting c drops b.
        if (_newestFirst.size() > _capacity) {
            // Reads the key inside the last entry, so it has to precede pop_back().
            _index.erase(_newestFirst.back().first);
            _newestFirst.pop_back();
        }
    }

    void clear()
    {
        const std::lock_guard lock(_mutex);
        _index.clear();
        _newestFirst.clear();
    }

private:
    using Entries = std::list<std::pair<Key, Value>>;

    const std::size_t _capacity;
    std::mutex _mutex;
    Entries _newestFirst;
    std::map<Key, typename Entries::iterator> _index;
};

} // namespace osgEarth
