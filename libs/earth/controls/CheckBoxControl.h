#pragma once

#include "earth/controls/Control.h"

namespace osgEarth::Util::Controls {

/// A box that a click ticks or clears. Its handlers are told the new value as a bool.
class CheckBoxControl : public Control
{
public:
    explicit CheckBoxControl(bool value, ControlEventHandler* handler = nullptr);

protected:
    ~CheckBoxControl() override = default;

    osg::Vec2f measureContent() const override;
    void paintContent(Bitmap& bitmap) const override;
    bool takesInput() const override { return true; }
    void onClicked() override;

private:
    bool _value;
};

} // namespace osgEarth::Util::Controls
