#include "ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kBarWidth = 30;
constexpr const char* kWipeLine = "\r\033[K";

} // namespace

ProgressBar::ProgressBar() : _onTerminal(isatty(STDERR_FILENO) != 0) {}

ProgressBar::~ProgressBar()
{
    if (_onTerminal)
        std::fputs(kWipeLine, stderr);
}

void ProgressBar::progress(int percent, const char* text)
{
    if (!_onTerminal)
        return;
    const std::string bar(std::clamp(percent, 0, 100) * kBarWidth / 100, '#');
    // The cursor goes back to the margin, so that a warning starts there.
    std::fprintf(stderr, "%s%d of %d [%-*s] %3d%% %s\r", kWipeLine, currentLevel + 1, levelCount, kBarWidth,
                 bar.c_str(), percent, text);
}
