/*
 * Finds where a longitude and latitude lie on the map and how high the ground is there. locate()
 * transforms the place, then adds the height that heightAt() interpolates in a grid of samples;
 * keyAt() chooses the tile, and fieldOf() loads its grid once. Lookups fill the cache `_fields`,
 * so two threads must not share a Ground without a lock.
 */
#include "earth/effects/kml/Ground.h"

#include "earth/terrain/MapNode.h"

#include <algorithm>

namespace osgEarth::Drivers {
namespace {

constexpr unsigned kCellsPerTile = 32;

} // namespace

Ground::Ground(const MapNode& mapNode) : _map(mapNode.getMap())
{
    if (const TerrainEngineNode* engine = mapNode.getTerrainEngine()) {
        _verticalScale = *engine->getTerrainOptions().verticalScale();
        _verticalOffset = *engine->getTerrainOptions().verticalOffset();
    }
}

GeoPoint Ground::locate(const osg::Vec3d& place, AltitudeMode mode, double spacing)
{
    const double altitude = mode == AltitudeMode::OnGround ? 0 : place.z();
    GeoPoint point =
        GeoPoint(SpatialReference::wgs84(), std::remainder(place.x(), 360.0), place.y(), altitude)
            .transform(_map.getProfile()->getSRS());
    // Scale and offset apply to the ground's height, not to the place's own altitude: ground at
    // 100 with scale 2 and offset 5 adds 205.
    if (point.isValid() && mode != AltitudeMode::Absolute)
        point.z() += heightAt(point, spacing) * _verticalScale + _verticalOffset;
    return point;
}

std::optional<osg::Vec3d> Ground::locateInWorld(const osg::Vec3d& place, AltitudeMode mode, double spacing)
{
    osg::Vec3d world;
    return locate(place, mode, spacing).toWorld(world) ? std::optional(world) : std::nullopt;
}

TileKey Ground::keyAt(const GeoPoint& point, double spacing) const
{
    const Profile& profile = *_map.getProfile();
    const GeoExtent& extent = profile.getExtent();
    if (!extent.contains(point.x(), point.y()))
        return {};

    double width = 0, height = 0;
    profile.getTileDimensions(0, width, height);
    const double topSpacing =
        height / kCellsPerTile * (profile.getSRS()->isGeographic() ? kMetresPerDegree : 1);
    // With a top tile 180 degrees high, topSpacing is 626175 m; for a spacing of 15 m the
    // logarithm is 15.3, so level 16 is taken, with samples 9.6 m apart.
    const auto level =
        unsigned(std::clamp(std::ceil(std::log2(topSpacing / spacing)), 0.0, double(profile.getMaxLOD())));

    unsigned columns = 0, rows = 0;
    profile.getNumTiles(level, columns, rows);
    const auto index = [](double part, unsigned count) {
        // A point on the east or south edge has part 1, which would index one past the last tile.
        return std::min(unsigned(part * count), count - 1);
    };
    return {level, index((point.x() - extent.xMin()) / extent.width(), columns),
            index((extent.yMax() - point.y()) / extent.height(), rows), &profile};
}

double Ground::heightAt(const GeoPoint& point, double spacing)
{
    // Climbs to coarser tiles until one has data; outside the profile, or without data at any
    // level, the height is 0.
    for (TileKey key = keyAt(point, spacing); key.valid(); key = key.createParentKey()) {
        if (const osg::HeightField* field = fieldOf(key)) {
            const GeoExtent& extent = key.getExtent();
            return HeightFieldUtils::getHeightAtNormalizedLocation(
                field, (point.x() - extent.xMin()) / extent.width(),
                (point.y() - extent.yMin()) / extent.height(), INTERP_BILINEAR);
        }
    }
    return 0;
}

const osg::HeightField* Ground::fieldOf(const TileKey& key)
{
    // A failed load leaves a null entry, so a tile without data is not tried again.
    const auto [entry, isNew] = _fields.try_emplace(key);
    if (isNew) {
        const auto field = HeightFieldUtils::createReferenceHeightField(key.getExtent(), kCellsPerTile + 1,
                                                                        kCellsPerTile + 1);
        if (_map.populateHeightField(*field, key, nullptr))
            entry->second = field;
    }
    return entry->second;
}

} // namespace osgEarth::Drivers
