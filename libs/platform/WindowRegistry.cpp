/*
 * Keeps one process-wide map from window handles to entries, with each access under the same
 * mutex. Lookups return copies, so callers work on them after the lock is released, and the copied
 * shared pointer keeps the thread object alive meanwhile.
 */
#include "platform/WindowRegistry.h"

WindowRegistry& WindowRegistry::instance()
{
    static auto* registry = new WindowRegistry; // never destroyed: a window may be a static itself
    return *registry;
}

void WindowRegistry::add(HWND handle, Entry entry)
{
    const std::lock_guard lock(_mutex);
    // A handle added again replaces its earlier entry.
    _entries[handle] = std::move(entry);
}

void WindowRegistry::remove(HWND handle)
{
    const std::lock_guard lock(_mutex);
    _entries.erase(handle);
}

WindowRegistry::Entry WindowRegistry::find(HWND handle) const
{
    const std::lock_guard lock(_mutex);
    const auto found = _entries.find(handle);
    return found == _entries.end() ? Entry{} : found->second;
}

std::vector<HWND> WindowRegistry::childrenOf(HWND parent) const
{
    const std::lock_guard lock(_mutex);
    std::vector<HWND> children;
    for (const auto& [handle, entry] : _entries)
        if (entry.parent == parent)
            children.push_back(handle);
    return children;
}
