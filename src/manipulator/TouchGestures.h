#pragma once

#include <osgGA/GUIEventAdapter>

#include <vector>

namespace osgEarth::Util {

/// What the fingers did between two touch events, as an input that an action can be bound to.
struct TouchEvent
{
    int eventType = osgGA::GUIEventAdapter::DOUBLECLICK; ///< Or DRAG, or a BindingKey::Gesture.
    int buttonMask = 0;
    float dx = 0.0f;
    float dy = 0.0f;
};

using TouchPoints = std::vector<osgGA::GUIEventAdapter::TouchData::TouchPoint>;

/// One finger acts as the left button. Two drag together, or else pinch and twist. The sensitivity turns
/// pixels into deltas; a twist is in radians.
std::vector<TouchEvent> recognizeGestures(const TouchPoints& previous, const TouchPoints& current,
                                          double sensitivity);

} // namespace osgEarth::Util
