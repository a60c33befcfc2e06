#pragma once

namespace osg {
class ArgumentParser;
class Group;
} // namespace osg
namespace osgDB {
class Options;
}
namespace osgViewer {
class View;
}
namespace osgEarth {
class MapNode;
}
namespace osgEarth::Util::Controls {
class Container;
}

namespace osgEarth::Util {

/// Turns a command line into a map scene, with its controls and the view's handlers. Use it before the view's
/// first frame. The options are those of SceneOptions, and "--out-earth <file>", which writes the map out.
class MapNodeHelper2
{
public:
    /// Reads the map file that the arguments name and, given a view, calls parse() and configureView().
    /// Returns a root that nothing references yet; or null, with a warning and with the view untouched.
    osg::Group* load(osg::ArgumentParser& arguments, osgViewer::View* view,
                     Controls::Container* userContainer = nullptr,
                     const osgDB::Options* readOptions = nullptr) const;

    /// Takes the options out of the arguments and applies them. A null root stands for the map node. The
    /// extensions put their controls into the user's container, or else into a box at the bottom left.
    void parse(MapNode* mapNode, osg::ArgumentParser& arguments, osgViewer::View* view,
               osg::Group* root = nullptr, Controls::Container* userContainer = nullptr) const;

    /// Adds the handlers for statistics ('u' and 'U'), drawing modes and screen capture.
    void configureView(osgViewer::View* view) const;
};

} // namespace osgEarth::Util
