#pragma once

#include <osgViewer/Viewer>

namespace support {

/// Works a viewer's mouse through its event queue, and draws a frame after each step.
/// Positions are pixels from the top left corner.
class Mouse
{
public:
    explicit Mouse(osgViewer::Viewer& viewer) : _viewer(viewer) {}

    void moveTo(const osg::Vec2f& point)
    {
        _point = point;
        events().mouseMotion(point.x(), point.y());
        _viewer.frame();
    }

    void press()
    {
        events().mouseButtonPress(_point.x(), _point.y(), kLeftButton);
        _viewer.frame();
    }

    void release()
    {
        events().mouseButtonRelease(_point.x(), _point.y(), kLeftButton);
        _viewer.frame();
    }

    void drag(const osg::Vec2f& from, const osg::Vec2f& to)
    {
        moveTo(from);
        press();
        moveTo(to);
        release();
    }

    void click(const osg::Vec2f& point) { drag(point, point); }

    void turnWheel()
    {
        events().mouseScroll(osgGA::GUIEventAdapter::SCROLL_UP);
        _viewer.frame();
    }

private:
    static constexpr unsigned kLeftButton = 1;

    osgGA::EventQueue& events()
    {
        const osg::Viewport& viewport = *_viewer.getCamera()->getViewport();
        osgGA::GUIEventAdapter& state = *_viewer.getEventQueue()->getCurrentEventState();
        state.setInputRange(0, 0, float(viewport.width()), float(viewport.height()));
        state.setMouseYOrientation(osgGA::GUIEventAdapter::Y_INCREASING_DOWNWARDS);
        return *_viewer.getEventQueue();
    }

    osgViewer::Viewer& _viewer;
    osg::Vec2f _point;
};

} // namespace support
