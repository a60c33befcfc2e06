#pragma once

#include <mutex>

namespace kvx::platform::frame {

/// A lock that the thread that holds it may take again.
using CCriticalSectionHandle = std::recursive_mutex;

/// Holds a lock from its construction to its destruction.
using CCriticalSectionSync = std::lock_guard<CCriticalSectionHandle>;

} // namespace kvx::platform::frame
