#pragma once

#include "platform/CRect.h"
#include "platform/Messages.h"

#include <optional>
#include <vector>

/// What the screen shows of a window's client area, children included.
struct WindowPicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; ///< 0xRRGGBB, top row first.
};

/// Any window of any program. Empty unless it is shown and lies wholly on the screen.
std::optional<WindowPicture> CaptureWindow(HWND window);

/// The screen that the calling thread's windows open on, at 0, 0. Empty when there is no display.
CRect GetScreenRect();
