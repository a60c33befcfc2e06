/*
 * Maps a value to a knob position when painting, and a pointer position back to a value while the
 * left button is held. Both directions use travel(), so the knob follows the pointer. A new value
 * is stored and marked for repainting before the handlers hear of it, among them the one that
 * writes it into a label.
 */
#include "earth/controls/HSliderControl.h"

#include "earth/controls/LabelControl.h"

#include <charconv>

namespace osgEarth::Util::Controls {
namespace {

constexpr float kKnobDiameter = 14;
constexpr float kLeastTravel = 50;
constexpr float kTrackWidth = 4;
constexpr float kEmptyTrackOpacity = 0.35f;

class ValueDisplay : public ControlEventHandler
{
public:
    explicit ValueDisplay(LabelControl* label) : _label(label) {}

    using ControlEventHandler::onValueChanged;
    void onValueChanged(Control* /*control*/, double value) override
    {
        // Five significant digits: 0.123456 shows as 0.12346, and 1234567 as 1.2346e+06.
        constexpr int kDigits = 5;
        char text[32];
        _label->setText(
            {text, std::to_chars(text, std::end(text), value, std::chars_format::general, kDigits).ptr});
    }

private:
    osg::ref_ptr<LabelControl> _label;
};

} // namespace

HSliderControl::HSliderControl(double minimum, double maximum, double value, ControlEventHandler* handler)
    : _minimum(minimum), _maximum(maximum), _value(value)
{
    addEventHandler(handler);
}

void HSliderControl::showValueIn(LabelControl* label)
{
    const osg::ref_ptr<ValueDisplay> display = new ValueDisplay(label);
    // The label is filled at once, as the handler otherwise runs only when the value changes.
    display->onValueChanged(this, _value);
    addEventHandler(display);
}

osg::Vec2f HSliderControl::measureContent() const
{
    return {kLeastTravel + kKnobDiameter, kKnobDiameter};
}

Rect HSliderControl::travel() const
{
    // Half a knob is left free at each end, so the knob stays within the content at both limits.
    return contentBounds().inset(kKnobDiameter / 2);
}

void HSliderControl::paintContent(Bitmap& bitmap) const
{
    const Rect track = travel();
    // Equal limits would divide by zero. From 10 to 20, the value 15 gives 0.5, which is 25 pixels
    // along a track of 50.
    const double part = _maximum == _minimum ? 0 : (_value - _minimum) / (_maximum - _minimum);
    const osg::Vec2f start(track.left, track.centre().y());
    const osg::Vec2f knob = start + osg::Vec2f(float(part) * track.width(), 0);

    bitmap.stroke(start, {track.right, start.y()}, kTrackWidth, faded(foreColor(), kEmptyTrackOpacity));
    bitmap.stroke(start, knob, kTrackWidth, foreColor());
    bitmap.stroke(knob, knob, kKnobDiameter, foreColor());
}

void HSliderControl::onPointerHeld(const osg::Vec2f& point)
{
    const Rect track = travel();
    // A pointer beyond either end counts as at that end. On a track from 100 to 150, x = 110 gives
    // 0.2, or 12 in a range of 10 to 20.
    const double part = std::clamp(double(point.x() - track.left) / track.width(), 0.0, 1.0);
    const double value = (1 - part) * _minimum + part * _maximum;
    // Holding still thus causes no repaint and no notice.
    if (value == _value)
        return;
    change(_value, value);
    notifyValueChanged(_value);
}

} // namespace osgEarth::Util::Controls
