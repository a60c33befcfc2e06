/*
 * A click flips the value, marks the control for repainting and tells the handlers, and the next
 * paint shows either a filled box with a tick or a bare frame.
 */
#include "earth/controls/CheckBoxControl.h"

#include "earth/controls/Bitmap.h"

namespace osgEarth::Util::Controls {
namespace {

constexpr float kSide = 12;

void paintTick(Bitmap& bitmap, const Rect& box)
{
    const auto at = [&box](float x, float y) {
        return box.corner() + osg::Vec2f(x * box.width(), y * box.height());
    };
    const float width = box.height() / 6;
    const osg::Vec4f black(0, 0, 0, 1);
    bitmap.stroke(at(0.22f, 0.52f), at(0.42f, 0.72f), width, black);
    bitmap.stroke(at(0.42f, 0.72f), at(0.78f, 0.28f), width, black);
}

void paintFrame(Bitmap& bitmap, const Rect& box, const osg::Vec4f& color)
{
    // Pixels whose centre lies in the inner rectangle get no opacity, which leaves a ring one
    // pixel wide and the back colour within.
    const Rect inside = box.inset(1);
    bitmap.paint(box, [&](const osg::Vec2f& pixel) { return faded(color, inside.contains(pixel) ? 0 : 1); });
}

} // namespace

CheckBoxControl::CheckBoxControl(bool value, ControlEventHandler* handler) : _value(value)
{
    addEventHandler(handler);
}

osg::Vec2f CheckBoxControl::measureContent() const
{
    return {kSide, kSide};
}

void CheckBoxControl::paintContent(Bitmap& bitmap) const
{
    if (_value) {
        bitmap.fill(contentBounds(), foreColor());
        paintTick(bitmap, contentBounds());
    } else {
        paintFrame(bitmap, contentBounds(), foreColor());
    }
}

void CheckBoxControl::onClicked()
{
    // This replaces the base's onClicked, so handlers hear onValueChanged and not onClick.
    change(_value, !_value);
    notifyValueChanged(_value);
}

} // namespace osgEarth::Util::Controls
