/*
 * Fills the gaps in a map tile's height field from one layer's source, whatever tiling that source
 * uses. A source tile with the same tiling and size is copied sample by sample; otherwise each
 * gap's position is transformed to the source's reference system, turned into tile space and
 * interpolated there. Both ways go through load(), whose cache lives as long as the sampler, so
 * tiles fetched by hasRealData() serve fillGaps() too.
 */
#include "earth/map/HeightSampler.h"

#include "earth/sources/Extents.h"
#include "earth/sources/Longitudes.h"

#include <algorithm>

namespace osgEarth {
namespace {

// NaN and infinities become the marker, so that such a sample counts as a gap instead of entering
// the field.
float finiteOrNoData(float height)
{
    return std::isfinite(height) ? height : NO_DATA_VALUE;
}

} // namespace

// With no source tiles to name a level, the key's own is mapped to the source's and capped at the
// deepest, because fillGaps() still needs a level to sample at.
HeightSampler::HeightSampler(const TerrainLayer& layer, const TileKey& key, unsigned size,
                             ElevationInterpolation interpolation, ProgressCallback* progress)
    : _layer(layer),
      _key(key),
      _size(size),
      _interpolation(interpolation),
      _progress(progress),
      _tiles(layer.tilesFor(key)),
      _level(_tiles.empty()
                 ? std::min(layer.getTiling()->sourceLevel(key.getLOD()), layer.getDeepestSourceLevel())
                 : _tiles.level())
{
    layer.getProfile()->getNumTiles(_level, _columns, _rows);
}

bool HeightSampler::hasRealData()
{
    // The map's first tiles have no parent to inherit from, so they make do with coarser data.
    return std::any_of(_tiles.keys.begin(), _tiles.keys.end(), [this](const TileKey& tile) {
        // Above level 0 the tile itself must load, so a height inherited from an ancestor does not
        // pass for real data.
        return _key.getLOD() == 0 ? tileAt(tile.getTileX(), tile.getTileY()).field : load(tile);
    });
}

void HeightSampler::fillGaps(osg::HeightField& field)
{
    if (!_layer.getTiling()->touches(_key) || fillFromOwnTile(field))
        return;

    // There is one position for each height, in the same order, so the index still links them
    // after the transform.
    std::vector<osg::Vec3d> points =
        samplePositions(_key.getExtent(), field.getNumColumns(), field.getNumRows());
    _key.getExtent().getSRS()->transform(points, _layer.getProfile()->getSRS());
    std::vector<float>& heights = field.getHeightList();
    for (std::size_t i = 0; i < heights.size(); ++i)
        if (heights[i] == NO_DATA_VALUE)
            heights[i] = heightAt(points[i]);
}

const osg::HeightField* HeightSampler::load(const TileKey& key)
{
    // The entry exists before the load, so a tile that is missing, failed or cancelled stays null
    // and is not requested again. The map also owns the fields, which keeps the raw pointers in
    // _found valid.
    const auto [entry, isNew] = _loaded.try_emplace(key);
    TileSource& source = *_layer.getTileSource();
    if (isNew && !isCanceled(_progress) && source.hasDataInExtent(key.getExtent()))
        entry->second = source.createHeightField(key, _size, _interpolation, _progress);
    return entry->second;
}

const HeightSampler::Tile& HeightSampler::tileAt(unsigned column, unsigned row)
{
    const auto [entry, isNew] = _found.try_emplace({column, row});
    Tile& tile = entry->second;
    if (!isNew)
        return tile;

    TileKey key(_level, column, row, _layer.getProfile());
    // The tile's own extent decides whether to climb at all; where the source has no data there,
    // no ancestor is tried.
    if (_layer.getTileSource()->hasDataInExtent(key.getExtent()))
        for (; key.valid() && !tile.field; key = key.createParentKey())
            tile = {key, load(key)};
    return tile;
}

/// The usual case: the source made just the samples that are wanted.
bool HeightSampler::fillFromOwnTile(osg::HeightField& field)
{
    const bool isOwnLevel = _layer.getTiling()->isSame() && !_tiles.empty();
    const osg::HeightField* own = isOwnLevel ? load(_tiles.keys.front()) : nullptr;
    // Fields of different sizes cannot be matched index by index, so false sends the caller on to
    // sampling.
    if (!own || own->getNumColumns() != field.getNumColumns() || own->getNumRows() != field.getNumRows())
        return false;

    std::vector<float>& heights = field.getHeightList();
    for (std::size_t i = 0; i < heights.size(); ++i)
        if (heights[i] == NO_DATA_VALUE)
            heights[i] = finiteOrNoData(own->getHeightList()[i]);
    return true;
}

/// A point on an edge belongs to several tiles, which need not agree on it. They are always asked in the same
/// order and the finest wins, so that the height does not depend on which of the map's tiles wants it.
float HeightSampler::heightAt(const osg::Vec3d& sourcePoint)
{
    const GeoExtent& whole = _layer.getProfile()->getExtent();
    const double middle = (whole.xMin() + whole.xMax()) / 2.0;
    const double x =
        whole.getSRS()->isGeographic() ? longitudeNear(middle, sourcePoint.x()) : sourcePoint.x();
    const osg::Vec2d position = _layer.getTiling()->toTileSpace(x, sourcePoint.y(), _level);

    // A whole number means that the point lies on an edge. Position (3.0, 5.5) meets two columns
    // and one row, so tiles (3, 5) and (2, 5) are asked, in that order.
    const double column = std::floor(position.x()), row = std::floor(position.y());
    const int columnsMet = column == position.x() ? 2 : 1, rowsMet = row == position.y() ? 2 : 1;
    Sample best;
    for (int i = 0; i < columnsMet * rowsMet; ++i) {
        const int west = i % columnsMet, north = i / columnsMet;
        const Sample sample = sampleTile(column - west, row - north, position);
        if (sample.height != NO_DATA_VALUE && (best.height == NO_DATA_VALUE || sample.level > best.level))
            best = sample;
        // Nothing is finer than the sampling level, so the remaining neighbours need not be
        // loaded.
        if (best.height != NO_DATA_VALUE && best.level == _level)
            break;
    }
    return best.height;
}

/// The tile may lie outside the profile, and the position is in tile space.
HeightSampler::Sample HeightSampler::sampleTile(double column, double row, osg::Vec2d position)
{
    if (_layer.getProfile()->wrapsAround()) {
        // With 8 columns, column -1 gives -1 turns and becomes 7, while x moves from 0.0 to 8.0,
        // the east edge of that tile.
        const double turns = std::floor(column / _columns);
        column -= turns * _columns;
        position.x() -= turns * _columns;
    }
    // Written as a negation so that NaN is rejected too, before the conversion to unsigned.
    if (!(column >= 0.0 && column < _columns && row >= 0.0 && row < _rows))
        return {};
    const Tile& tile = tileAt(unsigned(column), unsigned(row));
    if (!tile.field)
        return {};

    // Scales the position to the level of the tile found. From level 5 to an ancestor at level 3
    // the factor is 0.25, so x = 13.5 becomes 3.375, which is 0.375 of the way across tile 3.
    position *= std::ldexp(1.0, int(tile.key.getLOD()) - int(_level));
    const double east = position.x() - tile.key.getTileX(), south = position.y() - tile.key.getTileY();
    const float height =
        HeightFieldUtils::getHeightAtNormalizedLocation(tile.field, east, 1.0 - south, _interpolation);
    return {finiteOrNoData(height), tile.key.getLOD()};
}

} // namespace osgEarth
