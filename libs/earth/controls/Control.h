#pragma once

#include "earth/controls/Rect.h"
#include "earth/symbology/Color.h"

#include <osg/Referenced>
#include <osg/ref_ptr>

#include <vector>

namespace osgEarth::Util::Controls {

class Bitmap;
class Control;

/// Told, in the event traversal, what the user did with a control.
class ControlEventHandler : public osg::Referenced
{
public:
    virtual void onClick(Control* /*control*/) {}
    virtual void onValueChanged(Control* /*control*/, bool /*value*/) {}
    virtual void onValueChanged(Control* /*control*/, double /*value*/) {}

protected:
    ~ControlEventHandler() override = default;
};

/// Something that is drawn over a view. Sizes are in pixels. Around its content lie its padding, which has
/// its back colour, and then its margin. Without content it is not shown, and takes no space and no events.
///
/// Once its view is drawing, use it only on the thread that runs the view's frames.
class Control : public osg::Referenced
{
public:
    enum Alignment
    {
        ALIGN_LEFT,
        ALIGN_RIGHT,
        ALIGN_TOP,
        ALIGN_BOTTOM
    };

    /// Which corner of a canvas it keeps to; at first the top left. Containers place their own controls.
    void setHorizAlign(Alignment alignment) { change(_horizAlign, alignment); }
    void setVertAlign(Alignment alignment) { change(_vertAlign, alignment); }
    Alignment getHorizAlign() const { return _horizAlign; }
    Alignment getVertAlign() const { return _vertAlign; }

    /// The least size of its content.
    void setSize(float width, float height) { change(_leastSize, {width, height}); }
    /// Has it take all the width that it is offered, and ask for at least `leastWidth`.
    void setHorizFill(bool fill, float leastWidth = 0);
    bool getHorizFill() const { return _horizFill; }
    void setMargin(const Gutter& margin) { change(_margin, margin); }
    void setPadding(const Gutter& padding) { change(_padding, padding); }

    void setForeColor(const Symbology::Color& color) { change(_foreColor, color); }
    void setBackColor(const Symbology::Color& color) { change(_backColor, color); }
    /// Its back colour while the pointer is on it.
    void setActiveColor(const Symbology::Color& color) { change(_activeColor, {color}); }

    /// Keeps mouse events on it from the view's handlers and camera. One that takes input always does.
    void setAbsorbEvents(bool absorb) { _absorbEvents = absorb; }
    void addEventHandler(ControlEventHandler* handler);

    /// Where it was last laid out, without its margin.
    const Rect& getBounds() const { return _bounds; }

protected:
    Control() = default;
    ~Control() override = default;

    /// The size that its content needs.
    virtual osg::Vec2f measureContent() const = 0;
    virtual void arrangeContent() {}
    virtual void paintContent(Bitmap& bitmap) const = 0;

    /// The innermost control at the point, or null.
    virtual Control* controlAt(const osg::Vec2f& point);
    virtual bool takesInput() const { return !_handlers.empty(); }
    /// The left button went down on it, or has moved since.
    virtual void onPointerHeld(const osg::Vec2f& /*point*/) {}
    /// The left button went down and up on it.
    virtual void onClicked();

    Rect contentBounds() const { return _bounds.inset(_padding); }
    const Symbology::Color& foreColor() const { return _foreColor; }

    /// Has it laid out and painted again for the next frame.
    void dirty();

    template <typename T>
    void change(T& member, const T& value)
    {
        member = value;
        dirty();
    }

    template <typename T>
    void notifyValueChanged(T value)
    {
        for (const auto& handler : _handlers)
            handler->onValueChanged(this, value);
    }

private:
    friend class Container;
    friend class ControlCanvas;

    /// The size that it needs, with its padding and margin.
    osg::Vec2f measure() const;
    /// The rectangle includes its margin.
    void arrange(const Rect& rect);
    void paint(Bitmap& bitmap) const;
    bool absorbsEvents() const;
    void setHovered(bool hovered);

    Control* _parent = nullptr;
    Alignment _horizAlign = ALIGN_LEFT;
    Alignment _vertAlign = ALIGN_TOP;
    osg::Vec2f _leastSize;
    bool _horizFill = false;
    Gutter _margin;
    Gutter _padding;
    Symbology::Color _foreColor;
    Symbology::Color _backColor{0, 0, 0, 0};
    std::optional<Symbology::Color> _activeColor;
    bool _absorbEvents = false;
    std::vector<osg::ref_ptr<ControlEventHandler>> _handlers;

    Rect _bounds;
    bool _hovered = false;
    bool _dirty = true;
};

} // namespace osgEarth::Util::Controls
