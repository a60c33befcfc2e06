/*
 * Turns a press or a wheel step into a point in the world and hands it to the manipulator, as the
 * rotation anchor or with the lock mode. handle filters the events, PickAnchor tries the
 * candidates in a fixed order and stops at the first hit, and the two intersection methods do the
 * ray tests. The point travels through them as an output parameter that counts only when something
 * was picked.
 */
#include "manipulator/EarthRotateEvent.h"

#include "earth/terrain/MapNode.h"
#include "earth/terrain/PickRay.h"
#include "manipulator/CModelBoundingBoxNodeManager.h"
#include "manipulator/Map3DManipulator.h"

#include <algorithm>

using osgEarth::Util::Map3DManipulator;

// The cast gives null for another class, and the observer pointer turns null when the manipulator
// is deleted, so one test in PickAnchor covers both.
EarthRotateEvent::EarthRotateEvent(osgGA::CameraManipulator* manipulator, osg::Node* mapRoot,
                                   osg::Node* designRoot)
    : _mapRoot(mapRoot),
      _mapNode(osgEarth::MapNode::findMapNode(mapRoot)),
      _designRoot(designRoot),
      _manipulator(dynamic_cast<Map3DManipulator*>(manipulator))
{}

// Defined here because releasing the map node needs its complete type, which the header only
// declares.
EarthRotateEvent::~EarthRotateEvent() = default;

bool EarthRotateEvent::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions)
{
    const bool isPress = event.getEventType() == osgGA::GUIEventAdapter::PUSH;
    const bool isWheel = event.getEventType() == osgGA::GUIEventAdapter::SCROLL;
    if (event.getHandled() || !(isPress || isWheel))
        return false;

    osg::Vec3d point;
    const PickResult picked = PickAnchor(event, actions, point);
    // A miss leaves the manipulator's anchor and lock as they were.
    if (picked == PickedNothing)
        return false;
    if (isPress)
        _manipulator->setRotateAnchor(point);
    else
        _manipulator->SetLockMode(picked == PickedModel, point);
    return false;
}

EarthRotateEvent::PickResult EarthRotateEvent::PickAnchor(const osgGA::GUIEventAdapter& event,
                                                          osgGA::GUIActionAdapter& actions,
                                                          osg::Vec3d& point) const
{
    if (!_manipulator || !_mapNode)
        return PickedNothing;

    osg::View* view = actions.asView();
    const float x = event.getX();
    const float y = event.getY();
    const CModelBoundingBoxNodeManager* boxes = CModelBoundingBoxNodeManager::Instance();
    // The order outranks distance: the design model wins even where a registered box is nearer to
    // the eye.
    if (IntersectNode(view, _designRoot, x, y, point) ||
        IntersectNodes(view, boxes->GetBoundingBoxsCopy(), x, y, point) ||
        IntersectNodes(view, boxes->GetSecondBoundingBoxsCopy(), x, y, point))
        return PickedModel;

    const osgEarth::Terrain* terrain = _mapNode->getTerrain();
    // While the camera is locked, a wheel turn beside the model therefore picks nothing, and
    // handle does not release the lock.
    if (!_manipulator->IsLockMode() && terrain && terrain->getWorldCoordsUnderMouse(view, x, y, point))
        return PickedTerrain;
    return PickedNothing;
}

bool EarthRotateEvent::IntersectNode(osg::View* view, osg::Node* node, float x, float y,
                                     osg::Vec3d& point) const
{
    const auto ray = osgEarth::PickRay::under(view, x, y);
    // A null node or a missing ray counts as a miss, and a miss keeps the point's former value.
    const auto hit = ray && node ? ray->firstHit(*node) : std::nullopt;
    point = hit.value_or(point);
    return hit.has_value();
}

bool EarthRotateEvent::IntersectNodes(osg::View* view, const std::vector<osg::ref_ptr<osg::Node>>& nodes,
                                      float x, float y, osg::Vec3d& point) const
{
    const auto isHit = [&](const osg::ref_ptr<osg::Node>& node) {
        return IntersectNode(view, node, x, y, point);
    };
    const bool isGlobe = _mapNode && _mapNode->isGeocentric();
    // The search must run before the height is read, as it writes the point. A first hit at height
    // -5 is a miss even if a later node would be hit at 10. On a globe z is no height: it is
    // negative throughout the southern hemisphere.
    return std::any_of(nodes.begin(), nodes.end(), isHit) && (isGlobe || point.z() >= 0.0);
}
