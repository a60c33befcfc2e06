#pragma once

#include "earth/geo/Profile.h"

#include <tuple>

namespace osgEarth {

/// The address of a tile in a profile. Keys compare by level, column and row only.
class TileKey
{
public:
    TileKey() = default;
    /// Not valid when the level, column or row is outside the profile.
    TileKey(unsigned lod, unsigned x, unsigned y, const Profile* profile);

    bool valid() const { return _profile.valid(); }
    const Profile* getProfile() const { return _profile; }
    unsigned getLOD() const { return _lod; }
    unsigned getLevelOfDetail() const { return _lod; }
    unsigned getTileX() const { return _x; }
    unsigned getTileY() const { return _y; }

    /// Neighbours get the very same number for the edge that they share.
    const GeoExtent& getExtent() const { return _extent; }

    /// "level/x/y", or "invalid".
    std::string str() const;

    /// Quadrants 0 to 3 are north-west, north-east, south-west and south-east.
    TileKey createChildKey(unsigned quadrant) const;
    /// Not valid at level 0.
    TileKey createParentKey() const;
    /// (1, 0) is east and (0, 1) is south. Columns wrap at the antimeridian; beyond any other edge of the
    /// profile, the key is not valid.
    TileKey createNeighborKey(int columns, int rows) const;

    bool operator==(const TileKey& other) const { return rank() == other.rank(); }
    bool operator!=(const TileKey& other) const { return rank() != other.rank(); }
    bool operator<(const TileKey& other) const { return rank() < other.rank(); }

private:
    std::tuple<bool, unsigned, unsigned, unsigned> rank() const { return {valid(), _lod, _x, _y}; }

    unsigned _lod = 0, _x = 0, _y = 0;
    osg::ref_ptr<const Profile> _profile;
    GeoExtent _extent;
};

} // namespace osgEarth
