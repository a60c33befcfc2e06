#include "earth/map/ImageLayer.h"

#include "earth/map/ImageMosaic.h"
#include "earth/sources/Extents.h"
#include "earth/sources/ImageWarp.h"

namespace osgEarth {

ImageLayer::ImageLayer(const ImageLayerOptions& options, TileSource* source)
    : TerrainLayer(options, source), _imageOptions(options), _opacity(*options.opacity())
{}

Config ImageLayer::getConfig() const
{
    Config config = TerrainLayer::getConfig();
    config.setKey("image");
    if (getOpacity() != *_imageOptions.opacity())
        config.set("opacity", getOpacity());
    return config;
}

GeoImage ImageLayer::createImage(const TileKey& key, ProgressCallback* progress)
{
    const TileRange tiles = tilesFor(key);
    if (tiles.empty())
        return {};
    GeoImage mosaic = createMosaic(*getTileSource(), tiles, getResampling(), progress);
    if (!mosaic.valid() || getTiling()->isSame())
        return mosaic;

    const osg::Image& image = *mosaic.getImage();
    const GeoExtent& extent = key.getExtent();
    const WarpTarget target{extent, image.s() / int(tiles.columns),
                            coveredPart(extent, getTiling()->getFootprint())};
    return {warpImage(image, {mosaic.getExtent(), image.s(), image.t()}, target, getResampling()), extent};
}

GeoImage ImageLayer::createImageInNativeProfile(const TileKey& key, ProgressCallback* progress)
{
    const TileRange tiles = tilesFor(key);
    return tiles.empty() ? GeoImage() : createMosaic(*getTileSource(), tiles, getResampling(), progress);
}

Resampling ImageLayer::getResampling() const
{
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
