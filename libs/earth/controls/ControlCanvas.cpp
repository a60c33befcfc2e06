/*
 * Keeps a list of panels, each a control with its place and its painted sprite, and serves them
 * from three traversals. Events are hit-tested against the last layout and may change controls,
 * which marks them dirty. The update traversal then lays out all panels and repaints those that
 * changed or moved, and the cull traversal shows the sprites. Order in the list matters: earlier
 * panels get their place first, and later ones get the mouse first.
 */
#include "earth/controls/ControlCanvas.h"

#include <osg/UserDataContainer>
#include <osgGA/EventVisitor>
#include <osgUtil/CullVisitor>

#include <utility>

namespace osgEarth::Util::Controls {
namespace {

using Event = osgGA::GUIEventAdapter;

constexpr const char* kCanvasName = "osgEarth.ControlCanvas";
constexpr float kStackGap = 4;

Rect alignedPlace(const Control& control, osg::Vec2f size, const Rect& area)
{
    if (control.getHorizFill())
        size.x() = area.width();
    const bool atRight = control.getHorizAlign() == Control::ALIGN_RIGHT;
    const bool atBottom = control.getVertAlign() == Control::ALIGN_BOTTOM;
    return Rect::at(
        {atRight ? area.right - size.x() : area.left, atBottom ? area.bottom - size.y() : area.top}, size);
}

/// Moves a place up or down until it is clear of those taken, unless that would leave the area.
Rect stacked(const Rect& wanted, bool upwards, const std::vector<Rect>& taken, const Rect& area)
{
    Rect place = wanted;
    const auto isInTheWay = [&place](const Rect& other) { return other.overlaps(place); };
    // Each step clears one taken place and all steps go the same way, so the loop ends. A place 20
    // high wanted at 0, where 0 to 30 is taken, moves to 34. If it ends up outside the area, the
    // wanted place is used and the overlap accepted.
    for (auto other = std::find_if(taken.begin(), taken.end(), isInTheWay); other != taken.end();
         other = std::find_if(taken.begin(), taken.end(), isInTheWay)) {
        const float top = upwards ? other->top - kStackGap - place.height() : other->bottom + kStackGap;
        place = Rect::at({place.left, top}, place.size());
    }
    return place.top >= area.top && place.bottom <= area.bottom ? place : wanted;
}

} // namespace

ControlCanvas* ControlCanvas::getOrCreate(osg::View* view)
{
    osg::UserDataContainer& belongings = *view->getOrCreateUserDataContainer();
    // The lookup goes by object name, so it depends on the name that the constructor sets. The
    // view's container owns the canvas, which only observes the view in return; a counted
    // reference back would keep both alive for ever.
    if (!belongings.getUserObject(kCanvasName))
        belongings.addUserObject(new ControlCanvas(view));
    return dynamic_cast<ControlCanvas*>(belongings.getUserObject(kCanvasName));
}

ControlCanvas::ControlCanvas(osg::View* view) : _view(view)
{
    _name = kCanvasName;
    setStateSet(Sprite::createLayerState(Sprite::Layer::Controls));
    // With no bound to test, culling could drop the canvas.
    setCullingActive(false);
    // OSG's event and update visitors pass by nodes that neither have callbacks nor count children
    // in need of a visit. The canvas counts one of each so that its traverse is reached.
    setNumChildrenRequiringEventTraversal(1);
    setNumChildrenRequiringUpdateTraversal(1);
}

void ControlCanvas::addControl(Control* control)
{
    _panels.emplace_back().control = control;
    // A control that was laid out before may be clean, and refresh would then leave its panel's
    // size at zero.
    control->dirty();
}

std::vector<Control*> ControlCanvas::getControls() const
{
    std::vector<Control*> controls;
    controls.reserve(_panels.size());
    for (const Panel& panel : _panels)
        controls.push_back(panel.control);
    return controls;
}

void ControlCanvas::traverse(osg::NodeVisitor& visitor)
{
    if (osgGA::EventVisitor* events = visitor.asEventVisitor()) {
        for (const auto& event : events->getEvents())
            if (const Event* input = event->asGUIEventAdapter(); input && handle(*input))
                input->setHandled(true);
    } else if (visitor.getVisitorType() == osg::NodeVisitor::UPDATE_VISITOR) {
        refresh();
    } else if (osgUtil::CullVisitor* cull = visitor.asCullVisitor()) {
        for (const Panel& panel : _panels)
            if (panel.sprite)
                panel.sprite->show(*cull);
    }
}

void ControlCanvas::releaseGLObjects(osg::State* state) const
{
    osg::Node::releaseGLObjects(state);
    // The sprites are not child nodes, so nothing else passes the call on to them.
    for (const Panel& panel : _panels)
        if (panel.sprite)
            panel.sprite->releaseGLObjects(state);
}

Rect ControlCanvas::viewArea() const
{
    // The area is empty once the view is gone or while it has no viewport. Whole sizes matter
    // because bitmaps are cut to this area.
    const osg::Viewport* viewport = _view.valid() ? _view->getCamera()->getViewport() : nullptr;
    return viewport ? Rect{0, 0, std::round(float(viewport->width())), std::round(float(viewport->height()))}
                    : Rect();
}

void ControlCanvas::refresh()
{
    const Rect area = viewArea();
    const bool resized = !(area == _laidOutArea);
    _laidOutArea = area;

    std::vector<Rect> taken;
    for (Panel& panel : _panels) {
        Control& control = *panel.control;
        // The flag is cleared before the work, and the measured size is kept for frames without a
        // change.
        const bool changed = std::exchange(control._dirty, false);
        if (changed)
            panel.size = control.measure();
        const bool upwards = control.getVertAlign() == Control::ALIGN_BOTTOM;
        // Unchanged panels are placed again too, since an earlier one that grew or shrank can
        // shift them.
        taken.push_back(stacked(alignedPlace(control, panel.size, area), upwards, taken, area));
        if (changed || resized || !(taken.back() == panel.place)) {
            panel.place = taken.back();
            repaint(panel, area);
        }
    }
}

void ControlCanvas::repaint(Panel& panel, const Rect& area)
{
    // Arranging comes first, as it sets the bounds read below. The old sprite goes next, so a
    // control that is now empty or out of view leaves no picture behind.
    panel.control->arrange(panel.place);
    panel.sprite = nullptr;
    const Rect& bounds = panel.control->getBounds();
    // Edges widen to whole pixels, as Bitmap requires: 10.5 to 20.2 becomes 10 to 21.
    const Rect pixels{std::floor(bounds.left), std::floor(bounds.top), std::ceil(bounds.right),
                      std::ceil(bounds.bottom)};
    if (!pixels.overlaps(area))
        return;
    Bitmap bitmap(pixels.intersection(area));
    panel.control->paint(bitmap);
    panel.sprite = new Sprite(bitmap);
}

bool ControlCanvas::handle(const Event& event)
{
    // Normalized coordinates run from -1 to 1 with y upwards, pixels from the top left downwards.
    // In a 640 by 480 area, (0.5, 0.5) becomes (480, 120).
    const osg::Vec2f point((1 + event.getXnormalized()) / 2 * _laidOutArea.width(),
                           (1 - event.getYnormalized()) / 2 * _laidOutArea.height());
    switch (event.getEventType()) {
    case Event::PUSH:
    case Event::DOUBLECLICK:
        return press(event, point);
    case Event::DRAG:
        if (_grabber && (event.getButtonMask() & Event::LEFT_MOUSE_BUTTON))
            _grabber->onPointerHeld(point);
        // A drag that began on the scene stays the scene's, even when it passes over a control.
        return _grabber.valid();
    case Event::RELEASE:
        return release(event, point);
    case Event::MOVE:
        return hover(point);
    case Event::SCROLL:
        return absorberAt(point) != nullptr;
    default:
        return false;
    }
}

bool ControlCanvas::press(const Event& event, const osg::Vec2f& point)
{
    // The mask includes the button just pressed. With left (1) held, pressing right (4) gives mask
    // 5, which leaves 1, so the grabber stays as it was.
    const bool isFirstButton = (event.getButtonMask() & ~event.getButton()) == 0;
    if (isFirstButton)
        _grabber = absorberAt(point);
    if (_grabber && event.getButton() == Event::LEFT_MOUSE_BUTTON)
        _grabber->onPointerHeld(point);
    return _grabber.valid();
}

bool ControlCanvas::release(const Event& event, const osg::Vec2f& point)
{
    if (!_grabber)
        return false;
    // Letting go outside the control cancels the click. The counted reference keeps the control
    // alive even if a handler removes it from its container.
    if (event.getButton() == Event::LEFT_MOUSE_BUTTON && _grabber->getBounds().contains(point))
        _grabber->onClicked();
    if (event.getButtonMask() == 0)
        _grabber = nullptr;
    return true;
}

bool ControlCanvas::hover(const osg::Vec2f& point)
{
    Control* control = absorberAt(point);
    if (control != _hovered) {
        if (_hovered)
            _hovered->setHovered(false);
        _hovered = control;
        if (_hovered)
            _hovered->setHovered(true);
    }
    return control != nullptr;
}

Control* ControlCanvas::absorberAt(const osg::Vec2f& point) const
{
    // The search runs from the last panel to the first. One whose control lets events through does
    // not hide an absorbing panel beneath it.
    for (auto panel = _panels.rbegin(); panel != _panels.rend(); ++panel)
        if (Control* control = panel->control->controlAt(point); control && control->absorbsEvents())
            return control;
    return nullptr;
}

} // namespace osgEarth::Util::Controls
