#pragma once

#include "earth/controls/Container.h"
#include "globeview/maphelper/SceneOptions.h"

namespace osg {
class Node;
class StateSet;
} // namespace osg
namespace osgViewer {
class View;
}
namespace osgEarth {
class MapNode;
}

/// What the map-node helper puts on a view's canvas. Each panel has its alignment, and the view gets the
/// handler that keeps it up to date.
namespace osgEarth::Util::HelperPanels {

/// Empty, for the extensions to fill.
osg::ref_ptr<Controls::Container> createMainBox();

osg::ref_ptr<Controls::Control> createAnnotationList(osg::Node& annotations, osgViewer::View& view);
osg::ref_ptr<Controls::Control> createReadout(SceneOptions::Readout readout, MapNode& mapNode,
                                              osgViewer::View& view);
osg::ref_ptr<Controls::Control> createActivityBox(osgViewer::View& view);

/// Adds the uniforms, each at its minimum, to the state set.
osg::ref_ptr<Controls::Control> createUniformSliders(const std::vector<SceneOptions::UniformRange>& uniforms,
                                                     osg::StateSet& stateSet);

} // namespace osgEarth::Util::HelperPanels
