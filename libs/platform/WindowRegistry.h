#pragma once

#include "platform/Messages.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CWinThread;
class CWnd;

/// Finds the object and the thread behind a window handle. Internal to this library; any thread.
class WindowRegistry
{
public:
    struct Entry
    {
        CWnd* window = nullptr;
        HWND parent = 0;
        std::shared_ptr<CWinThread> thread;
    };

    static WindowRegistry& instance();

    void add(HWND handle, Entry entry);
    void remove(HWND handle);

    /// An empty entry for a handle that is not one of ours.
    Entry find(HWND handle) const;
    std::vector<HWND> childrenOf(HWND parent) const;

private:
    mutable std::mutex _mutex;
    std::map<HWND, Entry> _entries;
};
