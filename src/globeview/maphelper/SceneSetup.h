#pragma once

#include "earth/controls/Container.h"
#include "earth/controls/ControlCanvas.h"
#include "globeview/maphelper/SceneOptions.h"

namespace osgViewer {
class View;
}
namespace osgEarth {
class MapNode;
}

namespace osgEarth::Util {

/// Carries out one set of options on a map node, a view and the root of its scene.
class SceneSetup
{
public:
    /// The root may be the map node itself, and the user's container may be null.
    SceneSetup(SceneOptions options, MapNode& mapNode, osgViewer::View& view, osg::Group& root,
               Controls::Container* userContainer);

    void apply();

private:
    void followAnimationPath();
    void addMainContainer();
    void addVerticalScale();
    void addKML();
    void addMonitors();
    void setUpProjection();
    void installDepthBuffer();
    void addImageFolder();
    void addContourMap();
    void addUniformSliders();
    void addExtensions();
    void connectExtensions();
    void addShadows();

    void addExtension(const std::string& name);

    SceneOptions _options;
    MapNode& _mapNode;
    osgViewer::View& _view;
    osg::Group* _root;
    Controls::ControlCanvas& _canvas;
    osg::ref_ptr<Controls::Container> _mainContainer;
};

} // namespace osgEarth::Util
