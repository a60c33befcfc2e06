#pragma once

#include "platform/CWinThread.h"
#include "support/WaitUntil.h"

#include <string>

namespace support {

/// Gives this program, and those that it starts, an X server of their own, for the rest of its life.
/// Tests that run side by side would otherwise cover each other's windows and share one pointer.
/// A program that one of these starts, such as a death test's process, uses its starter's.
void usePrivateDesktop();

/// Runs xdotool, whose arguments are separated by blanks, and returns what it printed.
std::string xdotool(const std::string& arguments);

/// Does what a window manager does when the user closes a top-level window.
void clickCloseButton(HWND window);

/// Dispatches the calling thread's messages until a condition holds.
template <typename Condition>
[[nodiscard]] bool pumpUntil(Condition&& condition)
{
    return waitUntil([&] {
        while (AfxGetThread()->PumpPendingMessage()) {
        }
        return condition();
    });
}

} // namespace support
