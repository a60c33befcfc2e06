#pragma once

#include "earth/controls/LabelControl.h"
#include "earth/effects/Formatter.h"

#include <osg/observer_ptr>
#include <osgGA/GUIEventHandler>

#include <optional>
#include <vector>

namespace osgEarth {
class MapNode;
}

namespace osgEarth::Util {

/// Follows the point of the terrain under the mouse, also while the camera moves under a resting pointer.
/// It picks at most once a frame, and consumes no event.
class MouseCoordsTool : public osgGA::GUIEventHandler
{
public:
    class Callback : public osg::Referenced
    {
    public:
        /// In the map's spatial reference; not valid while the pointer is off the terrain.
        virtual void set(const GeoPoint& point) = 0;
    };

    /// The map node is only observed.
    explicit MouseCoordsTool(MapNode* mapNode);

    void addCallback(Callback* callback) { _callbacks.emplace_back(callback); }

    using osgGA::GUIEventHandler::handle;
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& action) override;

protected:
    ~MouseCoordsTool() override;

private:
    void follow(osg::View& view);
    GeoPoint pointUnderMouse(osg::View& view) const;

    osg::observer_ptr<MapNode> _mapNode;
    std::vector<osg::ref_ptr<Callback>> _callbacks;
    std::optional<osg::Vec2f> _pointer;
    bool _pointerMoved = false;
    osg::Matrixd _viewMatrixOfLastPick;
};

/// Shows the point and its height in a label, which is empty off the terrain.
class MouseCoordsLabelCallback : public MouseCoordsTool::Callback
{
public:
    /// Without a formatter, it shows the map's own x and y.
    explicit MouseCoordsLabelCallback(Controls::LabelControl* label, const Formatter* formatter = nullptr)
        : _label(label), _formatter(formatter)
    {}

    void set(const GeoPoint& point) override;

private:
    osg::ref_ptr<Controls::LabelControl> _label;
    osg::ref_ptr<const Formatter> _formatter;
};

} // namespace osgEarth::Util
