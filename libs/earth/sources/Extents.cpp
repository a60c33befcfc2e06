#include "earth/sources/Extents.h"

#include "earth/geo/Profile.h"
#include "earth/sources/Longitudes.h"

namespace osgEarth {
namespace {

double between(double first, double last, unsigned index, unsigned count)
{
    return index == count - 1 ? last : first + (last - first) * index / (count - 1);
}

} // namespace

GeoExtent footprintIn(const Profile& profile, const GeoExtent& data)
{
    // Clamping would widen data that straddles the antimeridian into a band round the earth.
    return profile.wrapsAround() && profile.getSRS()->isGeographic() ? data.transform(profile.getSRS())
                                                                     : profile.clampAndTransformExtent(data);
}

GeoExtent coveredPart(const GeoExtent& tile, const GeoExtent& footprint)
{
    const double turn = tile.getSRS()->isGeographic() ? kFullTurn : 0.0;
    double west = tile.xMax(), east = tile.xMin();
    for (const double shift : {-turn, 0.0, turn}) {
        const double from = std::max(tile.xMin(), footprint.xMin() + shift);
        const double to = std::min(tile.xMax(), footprint.xMax() + shift);
        if (from < to) {
            west = std::min(west, from);
            east = std::max(east, to);
        }
    }

    const double south = std::max(tile.yMin(), footprint.yMin());
    const double north = std::min(tile.yMax(), footprint.yMax());
    return west < east && south < north ? GeoExtent(tile.getSRS(), west, south, east, north) : GeoExtent();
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
