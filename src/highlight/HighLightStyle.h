#pragma once

#include "platform/CString.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

/// A style's text, which may be hundreds of megabytes: the events and the nodes that use it share one copy.
/// Null stands for an empty text.
using StyleText = std::shared_ptr<const std::string>;

/// A way of highlighting. Its texts are fragment shader code for the roots named "RoadOverlay".
struct HighLightStyle
{
    CString name;
    StyleText highLightText;
    StyleText unHighLightText;
};

/// The text, or an empty one.
const std::string& TextOf(const StyleText& text);

/// The styles of a settings file that have a name and a highlight text, in the file's order.
/// Empty, with a warning that names the file and the reason, when the file cannot be loaded.
std::optional<std::vector<HighLightStyle>> ReadHighLightStyles(const CString& settingsPath);
