#pragma once

#include "platform/CString.h"

#include <optional>
#include <string>
#include <vector>

/// A way of highlighting. Its texts are fragment shader code for the roots named "RoadOverlay".
struct HighLightStyle
{
    CString name;
    std::string highLightText;
    std::string unHighLightText;
};

/// The styles of a settings file that have a name and a highlight text, in the file's order.
/// Empty, with a warning that names the file and the reason, when the file cannot be loaded.
std::optional<std::vector<HighLightStyle>> ReadHighLightStyles(const CString& settingsPath);
