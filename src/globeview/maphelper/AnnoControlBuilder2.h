#pragma once

#include "earth/controls/Container.h"

#include <osgText/Font>
#include <osgViewer/View>

namespace osgEarth::Annotation {
class AnnotationData;
}

namespace osgEarth::Util {

/// Lists the annotations of a graph in a grid, indented by their depth. A row's check box shows and hides its
/// node, and a click on its name flies the view's camera to its viewpoint.
class AnnoControlBuilder2 : public osg::NodeVisitor
{
public:
    explicit AnnoControlBuilder2(osgViewer::View* view);

    Controls::Grid* getGrid() const { return _grid; }

    using osg::NodeVisitor::apply;
    void apply(osg::Node& node) override;

private:
    osg::ref_ptr<Controls::Control> createLabel(const Annotation::AnnotationData& annotation);

    osg::ref_ptr<Controls::Grid> _grid = new Controls::Grid;
    osg::observer_ptr<osgGA::CameraManipulator> _manipulator;
    osg::ref_ptr<osgText::Font> _font;
    int _firstDepth = -1;
};

} // namespace osgEarth::Util
