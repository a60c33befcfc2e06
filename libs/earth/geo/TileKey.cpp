/*
 * Checks tile addresses and derives related ones from them. Child, parent and neighbour keys are
 * all built by the one constructor, whose range checks turn an address outside the profile into an
 * invalid key.
 */
#include "earth/geo/TileKey.h"

namespace osgEarth {

TileKey::TileKey(unsigned lod, unsigned x, unsigned y, const Profile* profile)
{
    if (!profile || lod > profile->getMaxLOD())
        return;
    unsigned wide = 0, high = 0;
    profile->getNumTiles(lod, wide, high);
    if (x >= wide || y >= high)
        return;

    _lod = lod;
    _x = x;
    _y = y;
    _profile = profile;

    const GeoExtent& whole = profile->getExtent();
    // Both edges come from a column's fraction of the whole width, so the east of column 1 and the
    // west of column 2 are computed identically and leave no crack.
    const auto westOf = [&](unsigned column) {
        return whole.xMin() + whole.width() * (double(column) / wide);
    };
    const auto northOf = [&](unsigned row) { return whole.yMax() - whole.height() * (double(row) / high); };
    _extent = GeoExtent(whole.getSRS(), westOf(x), northOf(y + 1), westOf(x + 1), northOf(y));
}

std::string TileKey::str() const
{
    return valid() ? std::to_string(_lod) + '/' + std::to_string(_x) + '/' + std::to_string(_y) : "invalid";
}

TileKey TileKey::createChildKey(unsigned quadrant) const
{
    return {_lod + 1, 2 * _x + quadrant % 2, 2 * _y + quadrant / 2, _profile};
}

TileKey TileKey::createParentKey() const
{
    return _lod > 0 ? TileKey(_lod - 1, _x / 2, _y / 2, _profile) : TileKey();
}

TileKey TileKey::createNeighborKey(int columns, int rows) const
{
    if (!valid())
        return {};
    unsigned wide = 0, high = 0;
    _profile->getNumTiles(_lod, wide, high);

    std::int64_t x = std::int64_t(_x) + columns;
    const std::int64_t y = std::int64_t(_y) + rows;
    // The remainder of a negative number is negative, hence the added width: with 4 columns, -1
    // becomes 3.
    if (_profile->wrapsAround())
        x = (x % wide + wide) % wide;
    return x < 0 || y < 0 ? TileKey() : TileKey(_lod, unsigned(x), unsigned(y), _profile);
}

} // namespace osgEarth
