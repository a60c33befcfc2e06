/*
 * Loads a range of source tiles and joins them into one image with cells of equal size. All tiles
 * are loaded first, because the largest decides the cell size; ancestors are fetched for the
 * missing ones only once at least one real tile is known to exist.
 */
#include "earth/map/ImageMosaic.h"

#include "earth/geo/ImageUtils.h"
#include "earth/sources/ImageWarp.h"
#include "earth/sources/TileImage.h"

namespace osgEarth {
namespace {

/// The most pixels along a side of a mosaic, which may become a texture.
constexpr int kMaxMosaicSize = 4096;

GeoImage loadTile(TileSource& source, const TileKey& key, ProgressCallback* progress)
{
    if (isCanceled(progress) || !source.hasDataInExtent(key.getExtent()))
        return {};
    return {source.createImage(key, progress), key.getExtent()};
}

GeoImage loadAncestor(TileSource& source, const TileKey& key, ProgressCallback* progress)
{
    GeoImage ancestor;
    // Where the source has no data in the tile's own extent, the cell stays empty and no ancestor
    // is loaded.
    if (source.hasDataInExtent(key.getExtent()))
        for (TileKey up = key.createParentKey(); up.valid() && !ancestor.valid(); up = up.createParentKey())
            ancestor = loadTile(source, up, progress);
    return ancestor;
}

/// The side of the largest tile, as far as the mosaic has room; 0 when all are missing.
int chooseCellSize(const std::vector<GeoImage>& tiles, const TileRange& range)
{
    int size = 0;
    for (const GeoImage& tile : tiles)
        if (tile.valid())
            size = std::max({size, tile.getImage()->s(), tile.getImage()->t()});
    // With 20 columns a cell has room for 4096 / 20 = 204 pixels, so tiles of 256 are shrunk and
    // the mosaic is 4080 wide.
    return std::min(size, kMaxMosaicSize / int(std::max(range.columns, range.rows())));
}

osg::ref_ptr<osg::Image> fitToCell(const GeoImage& tile, const GeoExtent& cell, int size,
                                   Resampling resampling)
{
    osg::Image* image = tile.getImage();
    // A tile that already fits is passed on without resampling.
    if (tile.getExtent() == cell && image->s() == size && image->t() == size)
        return image;
    return warpImage(*image, {tile.getExtent(), image->s(), image->t()}, {cell, size, cell}, resampling);
}

} // namespace

Mosaic createMosaic(TileSource& source, const TileRange& range, Resampling resampling,
                    ProgressCallback* progress)
{
    std::vector<GeoImage> tiles;
    tiles.reserve(range.keys.size());
    for (const TileKey& key : range.keys)
        tiles.push_back(loadTile(source, key, progress));

    const int size = chooseCellSize(tiles, range);
    // When all tiles are missing, the first is an invalid image, which tells the caller so. A
    // single tile is returned as it was loaded.
    if (size == 0 || tiles.size() == 1)
        return {tiles.front(), size};

    const int columns = int(range.columns), rows = int(range.rows());
    const osg::ref_ptr<osg::Image> mosaic = ImageUtils::createEmptyImage(columns * size, rows * size);
    for (int i = 0; i < columns * rows; ++i) {
        const TileKey& key = range.keys[i];
        const GeoImage tile = tiles[i].valid() ? tiles[i] : loadAncestor(source, key, progress);
        // Keys run row by row from the north, but image rows count from the bottom. With 2
        // columns, 3 rows and cells of 256, tile 0 goes to (0, 512) and tile 3 to (256, 256).
        if (tile.valid())
            TileImage::paste(*fitToCell(tile, key.getExtent(), size, resampling), *mosaic, i % columns * size,
                             (rows - 1 - i / columns) * size);
    }
    // A cancel part of the way may have left cells empty, so the whole mosaic is dropped.
    return isCanceled(progress) ? Mosaic() : Mosaic{{TileImage::finish(mosaic), range.getExtent()}, size};
}

} // namespace osgEarth
