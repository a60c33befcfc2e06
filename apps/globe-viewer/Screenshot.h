#pragma once

#include "GlobeView.h"
#include "platform/CWnd.h"

/// Dispatches messages until all the views have come to rest, and then saves the window.
/// Throws when the window is closed before that, or cannot be read, or the file cannot be written; a file
/// that was there is then as it was.
void saveScreenshot(const CWnd& window, const std::vector<GlobeView>& views, const std::string& file);

/// Throws unless a window of that size could be saved into the file: what can be known before anything
/// loads.
void checkScreenshotCanBeSaved(const std::string& file, int width, int height);
