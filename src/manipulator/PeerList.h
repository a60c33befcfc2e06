#pragma once

#include "helpers/Export.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace osgEarth::Util {

/// The base of what a PeerList holds, by which the list can tell that it is gone.
class VELTRIX_API Peer
{
public:
    /// A lifetime belongs to one object: a copy has its own, and an assignment leaves it alone.
    Peer() = default;
    Peer(const Peer&) {}
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): nothing is assigned.
    Peer& operator=(const Peer&) { return *this; }

    std::weak_ptr<const void> lifetime() const { return _lifetime; }

private:
    std::shared_ptr<const void> _lifetime = std::make_shared<char>();
};

/// The objects that one side of a relation knows, in the order in which they were added. It owns none of
/// them, and forgets those that are destroyed, whether or not they knew of the list.
template <typename T>
class PeerList
{
public:
    /// A peer is listed once, however often it is added.
    void add(T& peer)
    {
        removeIf([](const Entry& entry) { return entry.lifetime.expired(); });
        if (std::none_of(_entries.begin(), _entries.end(), isEntryOf(&peer)))
            _entries.push_back({&peer, peer.lifetime()});
    }

    void remove(const T* peer) { removeIf(isEntryOf(peer)); }

    /// The visitor may change the list, or destroy peers.
    template <typename Visitor>
    void forEach(Visitor visit) const
    {
        for (const Entry& entry : std::vector<Entry>(_entries))
            if (!entry.lifetime.expired())
                visit(*entry.peer);
    }

private:
    struct Entry
    {
        T* peer;
        std::weak_ptr<const void> lifetime;
    };

    static auto isEntryOf(const T* peer)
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
