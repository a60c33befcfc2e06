/*
 * Makes a map tile's image from a source whose tiles may be laid out differently. Both image calls
 * start from a mosaic of the source tiles that cover the key; createImage() then warps it to the
 * key's extent, unless the two tilings are the same. Opacity can change at run time, so it is kept
 * apart from the constant options.
 */
#include "earth/map/ImageLayer.h"

#include "earth/map/ImageMosaic.h"
#include "earth/sources/ImageWarp.h"

namespace osgEarth {

ImageLayer::ImageLayer(const ImageLayerOptions& options, TileSource* source)
    : TerrainLayer(options, source), _imageOptions(options), _opacity(*options.opacity())
{}

Config ImageLayer::getConfig() const
{
    Config config = TerrainLayer::getConfig();
    config.setKey("image");
    // The options still hold the opacity that the layer was made with, so a later setOpacity() has
    // to be written over it.
    if (getOpacity() != *_imageOptions.opacity())
        config.set("opacity", getOpacity());
    return config;
}

GeoImage ImageLayer::createImage(const TileKey& key, ProgressCallback* progress)
{
    const Mosaic mosaic = loadMosaic(key, progress);
    if (!mosaic.image.valid() || getTiling()->isSame())
        return mosaic.image;

    const osg::Image& image = *mosaic.image.getImage();
    const GeoExtent& extent = key.getExtent();
    // The result has the side of one source tile, however many the mosaic joins, and is limited to
    // the part of the key inside the footprint.
    const WarpTarget target{extent, mosaic.tileSize, getTiling()->getFootprint().clampedTo(extent)};
    return {warpImage(image, {mosaic.image.getExtent(), image.s(), image.t()}, target, getResampling()),
            extent};
}

GeoImage ImageLayer::createImageInNativeProfile(const TileKey& key, ProgressCallback* progress)
{
    return loadMosaic(key, progress).image;
}

Mosaic ImageLayer::loadMosaic(const TileKey& key, ProgressCallback* progress) const
{
    // Each pass goes one level coarser; the test for level 0 returns before a level below it could
    // be asked for.
    for (TileRange tiles = tilesFor(key); !tiles.empty();
         tiles = getTiling()->tilesUnder(key, tiles.level() - 1)) {
        Mosaic mosaic = createMosaic(*getTileSource(), tiles, getResampling(), progress);
        // The map's first tiles have no parent to inherit from, so they make do with coarser data.
        if (mosaic.image.valid() || key.getLOD() > 0 || tiles.level() == 0)
            return mosaic;
    }
    return {};
}

Resampling ImageLayer::getResampling() const
{
    // Blending codes 2 and 4 would give 3, which is a different code.
    return isCoverage() ? Resampling::NEAREST : Resampling::BILINEAR;
}

void ImageLayer::setOpacity(float opacity)
{
    _opacity = std::clamp(opacity, 0.0f, 1.0f);
}

void ImageLayer::applyTextureCompressionMode(osg::Texture* texture) const
{
    // Compression is lossy, and would turn a coverage's codes into others.
    if (texture && !isCoverage() &&
        *_imageOptions.textureCompression() != osg::Texture::USE_IMAGE_DATA_FORMAT)
        texture->setInternalFormatMode(*_imageOptions.textureCompression());
}

void ImageLayer::addColorFilter(ColorFilter* filter)
{
    _colorFilters.emplace_back(filter);
}

} // namespace osgEarth
