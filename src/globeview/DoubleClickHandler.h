#pragma once

#include <osgGA/EventHandler>
#include <osgGA/GUIEventAdapter>

/// X11 knows no double clicks. As a view's first handler, this turns a press that closely follows another
/// into one, for the handlers behind it. Render thread.
class DoubleClickHandler : public osgGA::EventHandler
{
public:
    bool handle(osgGA::Event* event, osg::Object*, osg::NodeVisitor*) override;

private:
    osg::ref_ptr<const osgGA::GUIEventAdapter> _firstPress;
};
