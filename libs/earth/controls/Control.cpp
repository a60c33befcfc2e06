/*
 * Runs the cycle that controls share. A change marks a control and its ancestors dirty; later
 * measure, arrange and paint follow in that order, each calling a hook for the content. Painting
 * and hit tests rely on the bounds that arrange stored.
 */
#include "earth/controls/Control.h"

#include "earth/controls/Bitmap.h"

namespace osgEarth::Util::Controls {

void Control::setHorizFill(bool fill, float leastWidth)
{
    _horizFill = fill;
    setSize(leastWidth, _leastSize.y());
}

void Control::addEventHandler(ControlEventHandler* handler)
{
    if (handler)
        _handlers.emplace_back(handler);
}

Control* Control::controlAt(const osg::Vec2f& point)
{
    return _bounds.contains(point) ? this : nullptr;
}

void Control::onClicked()
{
    for (const auto& handler : _handlers)
        handler->onClick(this);
}

void Control::dirty()
{
    // The climb does not stop at a parent already dirty: the canvas clears the flag only on its
    // own direct controls, so flags further down stay set.
    for (Control* control = this; control; control = control->_parent)
        control->_dirty = true;
}

osg::Vec2f Control::measure() const
{
    const osg::Vec2f content = measureContent();
    // Returning here keeps the least size, padding and margin from giving an empty control any
    // room.
    if (content == osg::Vec2f())
        return {};
    const osg::Vec2f size(std::max(content.x(), _leastSize.x()), std::max(content.y(), _leastSize.y()));
    return size + _padding.total() + _margin.total();
}

void Control::arrange(const Rect& rect)
{
    // The height decides, since a filling control without content still gets its cell's width.
    _bounds = rect.height() > 0 ? rect.inset(_margin) : Rect();
    arrangeContent();
}

void Control::paint(Bitmap& bitmap) const
{
    if (!_bounds.overlaps(bitmap.area()))
        return;
    bitmap.fill(_bounds, _hovered ? _activeColor.value_or(_backColor) : _backColor);
    paintContent(bitmap);
}

bool Control::absorbsEvents() const
{
    return _absorbEvents || takesInput() || (_parent && _parent->absorbsEvents());
}

void Control::setHovered(bool hovered)
{
    _hovered = hovered;
    if (_activeColor)
        dirty();
}

} // namespace osgEarth::Util::Controls
