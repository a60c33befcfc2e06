#pragma once

#include "earth/geo/GeoExtent.h"

#include <vector>

namespace osgEarth {

class Config;
class TileKey;

/// A tiling scheme: an extent, and its tiles at level 0, each of which splits in four at every further level.
/// Rows count from the north. It never changes, and serves any thread.
class Profile : public osg::Referenced
{
public:
    /// The metres of the sphere that spherical Mercator projects.
    static constexpr double kMercatorRadius = 6378137.0;

    /// The whole earth in WGS 84, as 2 x 1 tiles.
    static const Profile* globalGeodetic();
    /// The square world of web maps, as one tile.
    static const Profile* sphericalMercator();

    /// A count of 0 is chosen to make the tiles nearly square. Null when the extent has no area.
    static osg::ref_ptr<const Profile> create(const GeoExtent& extent, unsigned tilesWide = 0,
                                              unsigned tilesHigh = 0);

    /// From a "profile" element: the text "global-geodetic" or "spherical-mercator", or else the keys "srs",
    /// "xmin", "ymin", "xmax" and "ymax". Null, with a warning, when it is unusable.
    static osg::ref_ptr<const Profile> create(const Config& config);

    const GeoExtent& getExtent() const { return _extent; }
    const SpatialReference* getSRS() const { return _extent.getSRS(); }
    bool isEquivalentTo(const Profile* other) const;

    /// Whether it goes round the earth, so that its last column adjoins its first.
    bool wrapsAround() const { return _wrapsAround; }

    /// The deepest level whose columns and rows can be counted in 31 bits.
    unsigned getMaxLOD() const { return _maxLOD; }
    /// The level must not exceed getMaxLOD().
    void getNumTiles(unsigned lod, unsigned& wide, unsigned& high) const;
    void getTileDimensions(unsigned lod, double& width, double& height) const;

    /// Row by row, from the north-west.
    std::vector<TileKey> getAllKeysAtLOD(unsigned lod) const;

    /// The part of an extent, in any spatial reference, that lies in this profile; not valid when none does.
    /// The part of one that straddles the antimeridian spans the profile's whole width.
    GeoExtent clampAndTransformExtent(const GeoExtent& extent) const;

protected:
    ~Profile() override = default;

private:
    Profile(const GeoExtent& extent, unsigned tilesWide, unsigned tilesHigh);

    GeoExtent _extent;
    unsigned _tilesWide;
    unsigned _tilesHigh;
    unsigned _maxLOD;
    bool _wrapsAround;
};

} // namespace osgEarth
