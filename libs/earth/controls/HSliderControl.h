#pragma once

#include "earth/controls/Control.h"

namespace osgEarth::Util::Controls {

class LabelControl;

/// A knob that is dragged along a level track. Its handlers are told the new value as a double.
class HSliderControl : public Control
{
public:
    /// `minimum` is the value at the left end, and may be the greater of the two.
    HSliderControl(double minimum, double maximum, double value, ControlEventHandler* handler = nullptr);

    /// Keeps the label's text at the value, from now on.
    void showValueIn(LabelControl* label);

protected:
    ~HSliderControl() override = default;

    osg::Vec2f measureContent() const override;
    void paintContent(Bitmap& bitmap) const override;
    bool takesInput() const override { return true; }
    void onPointerHeld(const osg::Vec2f& point) override;

private:
    /// The rectangle in which the knob's centre moves.
    Rect travel() const;

    double _minimum;
    double _maximum;
    double _value;
};

} // namespace osgEarth::Util::Controls
