#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace osgEarth::Util {

/// The objects that one side of a relation knows, in the order in which they were added. It owns none of
/// them, and forgets those that are destroyed, whether or not they knew of the list.
template <typename Peer>
class PeerList
{
public:
    /// A member of each peer, by which the lists can tell that it is gone. It belongs to one object for
    /// life: a copy has its own, and an assignment leaves it alone.
    class Presence
    {
    public:
        Presence() = default;
        Presence(const Presence&) {}
        Presence& operator=(const Presence&) { return *this; }

    private:
        friend PeerList;
        std::shared_ptr<const void> _token = std::make_shared<char>();
    };

    /// A peer is listed once, however often it is added.
    void add(Peer& peer, const Presence& presence)
    {
        removeIf([](const Entry& entry) { return entry.token.expired(); });
        if (std::none_of(_entries.begin(), _entries.end(), isEntryOf(&peer)))
            _entries.push_back({&peer, presence._token});
    }

    void remove(const Peer* peer) { removeIf(isEntryOf(peer)); }

    /// The visitor may change the list, or destroy peers.
    template <typename Visitor>
    void forEach(Visitor visit) const
    {
        for (const Entry& entry : std::vector<Entry>(_entries))
            if (!entry.token.expired())
                visit(*entry.peer);
    }

private:
    struct Entry
    {
        Peer* peer;
        std::weak_ptr<const void> token;
    };

    static auto isEntryOf(const Peer* peer)
    {
        return [peer](const Entry& entry) { return entry.peer == peer; };
    }

    template <typename Predicate>
    void removeIf(Predicate predicate)
    {
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(), predicate), _entries.end());
    }

    std::vector<Entry> _entries;
};

} // namespace osgEarth::Util
