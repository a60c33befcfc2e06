#pragma once

#include "earth/sources/TileSource.h"

#include <osg/Vec2d>

namespace osgEarth {

/// A block of neighbouring tiles of one level, row by row from the north-west.
struct TileRange
{
    bool empty() const { return keys.empty(); }
    unsigned level() const { return keys.front().getLOD(); }
    unsigned rows() const { return unsigned(keys.size()) / columns; }
    GeoExtent getExtent() const;

    std::vector<TileKey> keys;
    unsigned columns = 1;
};

/// Says which of an open source's tiles lie under a map's. It never changes, and serves any thread.
class SourceTiling
{
public:
    SourceTiling(const TileSource& source, const Profile* mapProfile);

    const Profile* getMapProfile() const { return _mapProfile; }
    /// Whether the source's tiles are the map's own.
    bool isSame() const { return _isSame; }
    /// What the source's profile covers, in the map's spatial reference; not valid when they do not meet.
    const GeoExtent& getFootprint() const { return _footprint; }

    /// The source's level whose tiles are about as wide as the map's. It is the same all over the map, so
    /// that neighbours read the same data along their shared edge.
    unsigned sourceLevel(unsigned mapLevel) const;

    /// The tiles of a source level that cover a key of the map; coarser ones where those would be too many.
    /// None when the source has no data there.
    TileRange tilesUnder(const TileKey& key, unsigned level) const;

    /// Whether the source has data in a key of the map, or on its edge.
    bool touches(const TileKey& key) const;

    /// A point of the source's spatial reference, in tiles of a level from the north-west of its profile.
    /// What is within rounding of a tile's edge is put exactly on it.
    osg::Vec2d toTileSpace(double x, double y, unsigned level) const;

private:
    /// Not valid when the source has no data there.
    GeoExtent toSourceExtent(const GeoExtent& mapExtent) const;

    const TileSource& _source;
    const osg::ref_ptr<const Profile> _sourceProfile;
    const osg::ref_ptr<const Profile> _mapProfile;
    const bool _isSame;
    const GeoExtent _footprint;
    int _levelOffset = 0;
};

} // namespace osgEarth
