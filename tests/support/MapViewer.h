#pragma once

#include "earth/terrain/MapNode.h"
#include "support/OffscreenViewer.h"

#include <optional>

namespace support {

/// A viewer over a map, for programs that link the module, which brings the terrain engine.
/// Points are in the map's coordinates: on a globe, longitude, latitude and metres of height.
class MapViewer : public OffscreenViewer
{
public:
    explicit MapViewer(osgEarth::MapNode* mapNode, int width = 256, int height = 256);
    /// Over a map file. Throws when it cannot be read.
    explicit MapViewer(const std::string& earthFile, int width = 256, int height = 256);

    osgEarth::MapNode& mapNode() const { return *_mapNode; }
    osg::Vec3d toWorld(const osg::Vec3d& point) const;

    /// Places the camera, without drawing. The range is in metres and the angles in degrees; a pitch of -90
    /// looks straight down.
    void aimAt(const osg::Vec3d& point, double range, double pitch = -90.0, double heading = 0.0);
    /// The same, and then draws frames until the terrain has loaded.
    void lookAt(const osg::Vec3d& point, double range, double pitch = -90.0, double heading = 0.0);

    /// The pixel at which a picture, taken from the present camera, shows a point. Throws when it is outside.
    osg::Vec4ub colorAt(const osg::Image& picture, const osg::Vec3d& point) const;
    /// The same in a new picture.
    osg::Vec4ub colorAt(const osg::Vec3d& point) { return colorAt(*picture(), point); }

    /// The height of the finest loaded tile that shows at a place; empty where there is a hole.
    std::optional<double> terrainHeightAt(double x, double y) const;

    /// Puts the clock of the coming frames forward.
    void skipSeconds(double seconds) { _skippedSeconds += seconds; }
    void advance(double simulationTime = USE_REFERENCE_TIME) override;

private:
    osg::ref_ptr<osgEarth::MapNode> _mapNode;
    double _skippedSeconds = 0.0;
};

} // namespace support
