#pragma once

namespace kvx::views::view {
class IOsgViewPort;
}

namespace kvx::views::tool {

/// Where the pointer was when something happened.
struct ButtonEvent
{
    view::IOsgViewPort* viewPort = nullptr;
    float x = 0.0f;       ///< Pixels from the left.
    float y = 0.0f;       ///< Pixels from the bottom.
    int modifierKeys = 0; ///< A mask of osgGA::GUIEventAdapter::ModKeyMask.
};

} // namespace kvx::views::tool
