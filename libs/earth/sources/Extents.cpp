#include "earth/sources/Extents.h"

#include "earth/geo/Profile.h"

namespace osgEarth {
namespace {

double between(double first, double last, unsigned index, unsigned count)
{
    return index == count - 1 ? last : first + (last - first) * index / (count - 1);
}

/// As the corners of an oval or round picture of the world do.
bool reachesOffTheEarth(const GeoExtent& data)
{
    std::vector<osg::Vec3d> corners = samplePositions(data, 2, 2);
    return data.getSRS()->isProjected() && !data.getSRS()->transform(corners, SpatialReference::wgs84());
}

} // namespace

GeoExtent footprintIn(const Profile& profile, const GeoExtent& data)
{
    if (reachesOffTheEarth(data)) // its outline then says nothing of what it holds
        return profile.getExtent();

    // Clamping would widen data that straddles the antimeridian into a band round the earth.
    return profile.wrapsAround() && profile.getSRS()->isGeographic() ? data.transform(profile.getSRS())
                                                                     : profile.clampAndTransformExtent(data);
}

std::vector<osg::Vec3d> samplePositions(const GeoExtent& extent, unsigned columns, unsigned rows)
{
    std::vector<osg::Vec3d> positions;
    positions.reserve(std::size_t(columns) * rows);
    for (unsigned row = 0; row < rows; ++row) {
        const double y = between(extent.yMin(), extent.yMax(), row, rows);
        for (unsigned column = 0; column < columns; ++column)
            positions.emplace_back(between(extent.xMin(), extent.xMax(), column, columns), y, 0.0);
    }
    return positions;
}

} // namespace osgEarth
