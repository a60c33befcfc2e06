#pragma once

#include "earth/core/Notify.h"

#include <exception>

/// Does some work, and logs what it throws instead of letting that out of the module or a thread.
/// False when it threw.
template <typename Work>
bool runGuarded(const char* what, Work&& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        OE_WARN << what << " failed: " << error.what() << '\n';
    } catch (...) {
        OE_WARN << what << " failed\n";
    }
    return false;
}
