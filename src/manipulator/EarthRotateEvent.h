#pragma once

#include "helpers/Export.h"

#include <osg/observer_ptr>
#include <osgGA/CameraManipulator>

#include <vector>

namespace osgEarth {
class MapNode;
namespace Util {
class Map3DManipulator;
}
} // namespace osgEarth

/// Tells a Map3DManipulator what lies under the pointer: a press anchors rotation there, and a wheel turn
/// over a model locks the camera on it. It consumes no event. Used on the render thread.
class VELTRIX_API EarthRotateEvent : public osgGA::GUIEventHandler
{
public:
    enum PickResult : int
    {
        PickedNothing,
        PickedTerrain,
        PickedModel ///< The design model, or a registered bounding box.
    };

    /// With a manipulator of another class, or once the manipulator is gone, it does nothing.
    EarthRotateEvent(osgGA::CameraManipulator* manipulator, osg::Node* mapRoot, osg::Node* designRoot);

    using osgGA::GUIEventHandler::handle;
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions) override;

    /// Tries the design model, the first and the second bounding boxes, and, unless the camera is locked,
    /// the terrain. Points are in world coordinates.
    PickResult PickAnchor(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions,
                          osg::Vec3d& point) const;

    /// The nearest point of the node at a window position.
    bool IntersectNode(osg::View* view, osg::Node* node, float x, float y, osg::Vec3d& point) const;
    /// The first node that is hit decides. On a projected map, a hit below height 0 is a miss.
    bool IntersectNodes(osg::View* view, const std::vector<osg::ref_ptr<osg::Node>>& nodes, float x, float y,
                        osg::Vec3d& point) const;

protected:
    ~EarthRotateEvent() override;

private:
    osg::ref_ptr<osg::Node> _mapRoot;
    osg::ref_ptr<osgEarth::MapNode> _mapNode;
    osg::ref_ptr<osg::Node> _designRoot;
    osg::observer_ptr<osgEarth::Util::Map3DManipulator> _manipulator;
};
