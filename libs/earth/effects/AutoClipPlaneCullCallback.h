#pragma once

#include <osg/Callback>
#include <osg/CoordinateSystemNode>

namespace osgEarth {
class MapNode;
}

namespace osgEarth::Util {

/// A cull callback for a map node that fits the clip planes to the eye's altitude: the far plane ends where
/// the last mountain sinks behind the horizon, and the near plane may come as close as that altitude needs.
class AutoClipPlaneCullCallback : public osg::NodeCallback
{
public:
    explicit AutoClipPlaneCullCallback(const MapNode* mapNode);

    void operator()(osg::Node* node, osg::NodeVisitor* visitor) override;

private:
    /// Null for a projected map, which has no horizon.
    osg::ref_ptr<const osg::EllipsoidModel> _ellipsoid;
};

} // namespace osgEarth::Util
