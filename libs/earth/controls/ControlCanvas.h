#pragma once

#include "earth/controls/Control.h"
#include "earth/controls/Sprite.h"

#include <osg/View>
#include <osg/observer_ptr>

namespace osgGA {
class GUIEventAdapter;
}

namespace osgEarth::Util::Controls {

/// Draws controls over one view and gives them its mouse events, once it is a child of that view's scene.
/// Controls that would overlap are stacked. A node mask of 0 hides them all.
///
/// It has no bound and nothing to pick. It sees events before the view's handlers and camera manipulator do,
/// and marks those that a control absorbs as handled. Threads as for Control.
class ControlCanvas : public osg::Node
{
public:
    /// The view's one canvas, which lives at least as long as the view.
    static ControlCanvas* getOrCreate(osg::View* view);

    void addControl(Control* control);
    std::vector<Control*> getControls() const;

    void traverse(osg::NodeVisitor& visitor) override;
    void releaseGLObjects(osg::State* state) const override;

protected:
    ~ControlCanvas() override = default;

private:
    /// A control of the canvas itself, with its picture.
    struct Panel
    {
        osg::ref_ptr<Control> control;
        osg::Vec2f size;
        Rect place; ///< With the control's margin.
        osg::ref_ptr<Sprite> sprite;
    };

    explicit ControlCanvas(osg::View* view);

    Rect viewArea() const;

    void refresh();
    static void repaint(Panel& panel, const Rect& area);

    /// Whether the event was absorbed.
    bool handle(const osgGA::GUIEventAdapter& event);
    bool press(const osgGA::GUIEventAdapter& event, const osg::Vec2f& point);
    bool release(const osgGA::GUIEventAdapter& event, const osg::Vec2f& point);
    bool hover(const osg::Vec2f& point);
    /// Null when the point is the scene's.
    Control* absorberAt(const osg::Vec2f& point) const;

    osg::observer_ptr<osg::View> _view;
    std::vector<Panel> _panels;
    Rect _laidOutArea;
    osg::ref_ptr<Control> _hovered;
    /// Where the first button went down. It gets the mouse until all are up, wherever the pointer goes.
    osg::ref_ptr<Control> _grabber;
};

} // namespace osgEarth::Util::Controls
