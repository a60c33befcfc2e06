/*
 * Translates an image layer's options between configuration keys and typed fields. Construction
 * and merging both go through read(), while getConfig() writes the same keys back, so a renamed
 * key has to change in both for a saved layer to load again. The name tables serve both
 * directions.
 */
#include "earth/map/ImageLayer.h"

namespace osgEarth {
namespace {

using osg::Texture;

// Magnification samples the full-size level alone, so the mipmap filters are no choice here.
const Config::Names<Texture::FilterMode> kMagnificationFilters = {{"NEAREST", Texture::NEAREST},
                                                                  {"LINEAR", Texture::LINEAR}};

const Config::Names<Texture::FilterMode> kMinificationFilters = {
    {"NEAREST", Texture::NEAREST},
    {"LINEAR", Texture::LINEAR},
    {"NEAREST_MIPMAP_NEAREST", Texture::NEAREST_MIPMAP_NEAREST},
    {"NEAREST_MIPMAP_LINEAR", Texture::NEAREST_MIPMAP_LINEAR},
    {"LINEAR_MIPMAP_NEAREST", Texture::LINEAR_MIPMAP_NEAREST},
    {"LINEAR_MIPMAP_LINEAR", Texture::LINEAR_MIPMAP_LINEAR}};

// The entry for "none" is also the option's default, and the value for which ImageLayer leaves a
// texture's format mode alone.
const Config::Names<Texture::InternalFormatMode> kCompressions = {
    {"none", Texture::USE_IMAGE_DATA_FORMAT},
    {"auto", Texture::USE_ARB_COMPRESSION},
    {"dxt1", Texture::USE_S3TC_DXT1_COMPRESSION},
    {"dxt3", Texture::USE_S3TC_DXT3_COMPRESSION},
    {"dxt5", Texture::USE_S3TC_DXT5_COMPRESSION}};

} // namespace

ImageLayerOptions::ImageLayerOptions(const ConfigOptions& options) : TerrainLayerOptions(options)
{
    // A virtual call made in the base's constructor could not reach this class's mergeConfig(), so
    // its own fields are read here.
    read(source());
}

void ImageLayerOptions::read(const Config& config)
{
    config.get("opacity", opacity(), 0.0, 1.0);
    config.get("min_range", minVisibleRange(), 0.0, FLT_MAX);
    config.get("max_range", maxVisibleRange(), 0.0, FLT_MAX);
    config.get("shared", shared());
    config.get("coverage", coverage());
    config.get("min_filter", minFilter(), kMinificationFilters);
    config.get("mag_filter", magFilter(), kMagnificationFilters);
    config.get("texture_compression", textureCompression(), kCompressions);
}

Config ImageLayerOptions::getConfig() const
{
    Config config = TerrainLayerOptions::getConfig();
    config.set("opacity", opacity());
    config.set("min_range", minVisibleRange());
    config.set("max_range", maxVisibleRange());
    config.set("shared", shared());
    config.set("coverage", coverage());
    config.set("min_filter", minFilter(), kMinificationFilters);
    config.set("mag_filter", magFilter(), kMagnificationFilters);
    config.set("texture_compression", textureCompression(), kCompressions);
    return config;
}

void ImageLayerOptions::mergeConfig(const Config& config)
{
    // The base handles its own keys first; read() then takes this class's from the same incoming
    // config.
    TerrainLayerOptions::mergeConfig(config);
    read(config);
}

} // namespace osgEarth
