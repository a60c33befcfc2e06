/*
 * Mouse events just record the pointer's position; the pick waits for the frame event, however
 * many moves came before it. Each pick goes to all callbacks, including a miss, which arrives as
 * an invalid point. The label callback turns the point into text.
 */
#include "earth/effects/MouseCoordsTool.h"

#include "earth/effects/CoordinateText.h"
#include "earth/terrain/MapNode.h"

namespace osgEarth::Util {

MouseCoordsTool::MouseCoordsTool(MapNode* mapNode) : _mapNode(mapNode) {}

MouseCoordsTool::~MouseCoordsTool() = default;

bool MouseCoordsTool::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& action)
{
    const auto type = event.getEventType();
    if (type == osgGA::GUIEventAdapter::MOVE || type == osgGA::GUIEventAdapter::DRAG) {
        _pointer.emplace(event.getX(), event.getY());
        _pointerMoved = true;
    } else if (type == osgGA::GUIEventAdapter::FRAME && _pointer && action.asView()) {
        follow(*action.asView());
    }
    return false;
}

void MouseCoordsTool::follow(osg::View& view)
{
    const osg::Matrixd& viewMatrix = view.getCamera()->getViewMatrix();
    // Picking is skipped when neither pointer nor camera has changed. Terrain that changes under a
    // still view is therefore not picked again.
    if (!_pointerMoved && viewMatrix == _viewMatrixOfLastPick)
        return;
    _pointerMoved = false;
    _viewMatrixOfLastPick = viewMatrix;

    const GeoPoint point = pointUnderMouse(view);
    for (const auto& callback : _callbacks)
        callback->set(point);
}

GeoPoint MouseCoordsTool::pointUnderMouse(osg::View& view) const
{
    osg::ref_ptr<MapNode> mapNode;
    osg::Vec3d world;
    GeoPoint point;
    // The node may have been deleted, since it is only observed; locking keeps it alive during the
    // pick. If any step fails, the point stays invalid.
    if (_mapNode.lock(mapNode) && mapNode->getTerrain() &&
        mapNode->getTerrain()->getWorldCoordsUnderMouse(&view, _pointer->x(), _pointer->y(), world))
        point.fromWorld(mapNode->getMapSRS(), world);
    return point;
}

void MouseCoordsLabelCallback::set(const GeoPoint& point)
{
    // Must precede the use of the spatial reference below, and clears the text of the last hit.
    if (!point.isValid())
        return _label->setText({});
    const SpatialReference& srs = *point.getSRS();
    const std::string place = _formatter
                                  ? _formatter->format(point)
                                  : coordinateText(point.x(), srs) + ", " + coordinateText(point.y(), srs);
    // Rounds to whole metres: 12.6 is shown as "13 m".
    _label->setText(place + ", " + toString(std::lround(point.z())) + " m");
}

} // namespace osgEarth::Util
