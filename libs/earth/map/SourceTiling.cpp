/*
 * Finds the tiles of a source that lie under a tile of a map whose grid may differ. The
 * constructor works out once where the two profiles meet and how many levels their tiles are
 * apart, and the queries build on that. A key's extent is first cut and converted to the source's
 * reference system, then measured in tiles, then widened to whole tiles. The source is held by
 * reference and has to outlive the object.
 */
#include "earth/map/SourceTiling.h"

#include "earth/sources/Extents.h"
#include "earth/sources/PixelRect.h"

namespace osgEarth {
namespace {

/// Near a pole, a small tile of one profile can meet a great many of another.
constexpr double kMaxTilesUnderKey = 32;
/// As a share of a tile's side.
constexpr double kEdgeTolerance = 1e-5;

double rootTileWidth(const Profile& profile)
{
    double width = 0.0, height = 0.0;
    profile.getTileDimensions(0, width, height);
    return width;
}

double snapToEdge(double tiles)
{
    // 2.000004 becomes 2, while 2.3 stays. Otherwise a rounding error could draw in a further row
    // or column of tiles.
    const double edge = std::round(tiles);
    return std::abs(tiles - edge) < kEdgeTolerance ? edge : tiles;
}

TileRange listTiles(const Profile* profile, unsigned level, const PixelRect& block)
{
    TileRange range;
    // At least 1 even for an empty block, since rows() divides by it.
    range.columns = std::max(block.width, 1);
    // Row by row from the north-west: getExtent() relies on the first and last keys being opposite
    // corners.
    for (int row = 0; row < block.height; ++row)
        for (int column = 0; column < block.width; ++column)
            range.keys.emplace_back(level, block.x + column, block.y + row, profile);
    return range;
}

} // namespace

GeoExtent TileRange::getExtent() const
{
    // The range must not be empty. Rows count southwards, so the north edge comes from the first
    // key and the south edge from the last.
    const GeoExtent& northWest = keys.front().getExtent();
    const GeoExtent& southEast = keys.back().getExtent();
    return {northWest.getSRS(), northWest.xMin(), southEast.yMin(), southEast.xMax(), northWest.yMax()};
}

SourceTiling::SourceTiling(const TileSource& source, const Profile* mapProfile)
    : _source(source),
      _sourceProfile(source.getProfile()),
      _mapProfile(mapProfile),
      _isSame(_sourceProfile->isEquivalentTo(mapProfile)),
      _footprint(_isSame ? mapProfile->getExtent() : footprintIn(*mapProfile, _sourceProfile->getExtent()))
{
    // The offset stays 0: equal grids need none, and where the profiles do not meet there are no
    // tiles to find.
    if (_isSame || !_footprint.isValid())
        return;
    // The same ground is measured in root tiles of each profile. If it spans 2 of the map's and
    // 0.5 of the source's, the ratio is 4 and the source has to go 2 levels deeper.
    const GeoExtent shared = _sourceProfile->clampAndTransformExtent(_footprint);
    const double sourceTiles = shared.width() / rootTileWidth(*_sourceProfile);
    const double mapTiles = _footprint.width() / rootTileWidth(*mapProfile);
    // Shuts out zero, infinity and NaN, from which no level can be rounded.
    if (std::isnormal(mapTiles / sourceTiles))
        _levelOffset = int(std::lround(std::log2(mapTiles / sourceTiles)));
}

unsigned SourceTiling::sourceLevel(unsigned mapLevel) const
{
    // Signed, as the offset may be negative: level 1 with an offset of -3 gives -2, which is
    // raised to 0. Unsigned numbers would wrap round.
    return std::max(int(mapLevel) + _levelOffset, 0);
}

TileRange SourceTiling::tilesUnder(const TileKey& key, unsigned level) const
{
    const GeoExtent extent = toSourceExtent(key.getExtent());
    if (!extent.isValid())
        return {};

    // Needs no condition: level 0 always returns below, so the level cannot wrap. Each step up
    // roughly halves the block's sides, so 12 by 6 tiles, too many, may become 6 by 3.
    for (level = std::min(level, _sourceProfile->getMaxLOD());; --level) {
        unsigned columns = 0, rows = 0;
        _sourceProfile->getNumTiles(level, columns, rows);
        // The north edge goes with the first corner, because tile rows count from the north.
        const osg::Vec2d first = toTileSpace(extent.xMin(), extent.yMax(), level);
        const osg::Vec2d size = toTileSpace(extent.xMax(), extent.yMin(), level) - first;
        const PixelRect block = PixelWindow{first.x(), first.y(), size.x(), size.y()}
                                    .clampedTo(int(columns), int(rows))
                                    .enclosing();
        // Multiplied as doubles, since the product of two large sides could overflow an int.
        if (level == 0 || double(block.width) * block.height <= kMaxTilesUnderKey)
            return listTiles(_sourceProfile, level, block);
    }
}

bool SourceTiling::touches(const TileKey& key) const
{
    const GeoExtent& tile = key.getExtent();
    // A tile 10 units wide is widened by 0.0001 on each side, so data that only borders on it
    // counts as well.
    const double margin = tile.width() * kEdgeTolerance;
    const GeoExtent withEdges(tile.getSRS(), tile.xMin() - margin, tile.yMin() - margin, tile.xMax() + margin,
                              tile.yMax() + margin);
    return toSourceExtent(withEdges).isValid();
}

osg::Vec2d SourceTiling::toTileSpace(double x, double y, unsigned level) const
{
    double width = 0.0, height = 0.0;
    _sourceProfile->getTileDimensions(level, width, height);
    const GeoExtent& whole = _sourceProfile->getExtent();
    // With a profile that starts at -180 and tiles 90 wide, an x of 0 gives 2. The y runs the
    // other way, down from the north edge.
    return {snapToEdge((x - whole.xMin()) / width), snapToEdge((whole.yMax() - y) / height)};
}

GeoExtent SourceTiling::toSourceExtent(const GeoExtent& mapExtent) const
{
    // Only the covered part is converted: a hemisphere has no place in a local projection.
    const GeoExtent extent =
        _isSame ? mapExtent : _sourceProfile->clampAndTransformExtent(_footprint.clampedTo(mapExtent));
    // An invalid extent stands for no data, and both callers test for just that.
    return extent.isValid() && _source.hasDataInExtent(extent) ? extent : GeoExtent();
}

} // namespace osgEarth
