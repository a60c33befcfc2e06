#pragma once

#include "earth/geo/GeoImage.h"
#include "earth/map/TerrainLayer.h"
#include "earth/shading/ColorFilter.h"
#include "earth/sources/Resampling.h"

#include <osg/Texture>

#include <cfloat>

namespace osgEarth {

struct Mosaic;

class ImageLayerOptions : public TerrainLayerOptions
{
public:
    ImageLayerOptions(const ConfigOptions& options = {});

    OSGEARTH_OPTION(float, opacity, 1.0f);
    /// Metres from the camera.
    OSGEARTH_OPTION(float, minVisibleRange, 0.0f);
    OSGEARTH_OPTION(float, maxVisibleRange, FLT_MAX);
    OSGEARTH_OPTION(bool, shared, false);
    OSGEARTH_OPTION(bool, coverage, false);
    OSGEARTH_OPTION(osg::Texture::FilterMode, minFilter, osg::Texture::LINEAR_MIPMAP_LINEAR);
    OSGEARTH_OPTION(osg::Texture::FilterMode, magFilter, osg::Texture::LINEAR);
    OSGEARTH_OPTION(osg::Texture::InternalFormatMode, textureCompression,
                    osg::Texture::USE_IMAGE_DATA_FORMAT);

    Config getConfig() const override;

protected:
    void mergeConfig(const Config& config) override;

private:
    void read(const Config& config);
};

/// Imagery draped over the terrain.
class ImageLayer : public TerrainLayer
{
public:
    explicit ImageLayer(const ImageLayerOptions& options, TileSource* source = nullptr);

    const ImageLayerOptions& getImageLayerOptions() const { return _imageOptions; }
    Config getConfig() const override;

    /// The image of exactly the key's extent. Not valid where the layer has no real data.
    GeoImage createImage(const TileKey& key, ProgressCallback* progress = nullptr);
    /// A mosaic of the source's own tiles that covers the key, not warped.
    GeoImage createImageInNativeProfile(const TileKey& key, ProgressCallback* progress = nullptr);

    float getOpacity() const { return _opacity; }
    void setOpacity(float opacity);
    float getMinVisibleRange() const { return *_imageOptions.minVisibleRange(); }
    float getMaxVisibleRange() const { return *_imageOptions.maxVisibleRange(); }
    bool isCoverage() const { return *_imageOptions.coverage(); }
    void applyTextureCompressionMode(osg::Texture* texture) const;

    /// Add filters before the layer is added to a map.
    void addColorFilter(ColorFilter* filter);
    const ColorFilterChain& getColorFilters() const { return _colorFilters; }

    /// A shared layer's texture is bound while all layers are drawn, so that any shader can read it.
    /// The terrain engine chooses the unit and the names.
    bool isShared() const { return *_imageOptions.shared(); }
    OSGEARTH_OPTION(int, shareImageUnit, -1);
    OSGEARTH_OPTION(std::string, shareTexUniformName, );
    OSGEARTH_OPTION(std::string, shareTexMatUniformName, );

protected:
    ~ImageLayer() override = default;

private:
    Mosaic loadMosaic(const TileKey& key, ProgressCallback* progress) const;
    Resampling getResampling() const;

    const ImageLayerOptions _imageOptions;
    std::atomic<float> _opacity;
    ColorFilterChain _colorFilters;
};

using ImageLayerVector = std::vector<osg::ref_ptr<ImageLayer>>;

} // namespace osgEarth
