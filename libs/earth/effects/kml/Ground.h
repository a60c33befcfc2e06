#pragma once

#include "earth/effects/kml/KMLItem.h"
#include "earth/map/MapFrame.h"

#include <map>

namespace osgEarth {
class MapNode;
}

namespace osgEarth::Drivers {

/// Puts places on a map, reading its elevation layers on the calling thread and keeping what it has read.
/// A place is a WGS 84 longitude and latitude with an altitude in metres.
class Ground
{
public:
    static constexpr double kMetresPerDegree = 111320;
    /// The least spacing worth asking for, in metres.
    static constexpr double kFinestSpacing = 15;

    explicit Ground(const MapNode& mapNode);

    /// In the map's coordinates; not valid when the map has no place for it. The ground's height comes from
    /// samples about `spacing` metres apart.
    GeoPoint locate(const osg::Vec3d& place, AltitudeMode mode, double spacing = kFinestSpacing);
    /// The same in world coordinates.
    std::optional<osg::Vec3d> locateInWorld(const osg::Vec3d& place, AltitudeMode mode,
                                            double spacing = kFinestSpacing);

private:
    TileKey keyAt(const GeoPoint& point, double spacing) const;
    double heightAt(const GeoPoint& point, double spacing);
    /// Null where the layers have no data of that level.
    const osg::HeightField* fieldOf(const TileKey& key);

    MapFrame _map;
    // As the terrain is drawn with.
    double _verticalScale = 1;
    double _verticalOffset = 0;
    std::map<TileKey, osg::ref_ptr<osg::HeightField>> _fields;
};

} // namespace osgEarth::Drivers
