#pragma once

#include "earth/core/ConfigOptions.h"

namespace osgEarth {

/// The keys of a map's "terrain" element that every engine has.
class TerrainOptions : public DriverConfigOptions
{
public:
    TerrainOptions(const ConfigOptions& options = {});

    /// Vertices along a tile's side; 0 leaves it to the tile's height field.
    OSGEARTH_OPTION(int, tileSize, 17);
    OSGEARTH_OPTION(unsigned, firstLOD, 0);
    OSGEARTH_OPTION(unsigned, maxLOD, 23);
    OSGEARTH_OPTION(unsigned, minLOD, 0);
    OSGEARTH_OPTION(unsigned, minNormalMapLOD, 0);
    OSGEARTH_OPTION(float, minTileRangeFactor, 6.0f);
    OSGEARTH_OPTION(unsigned, minExpiryFrames, 0);
    /// Seconds.
    OSGEARTH_OPTION(double, minExpiryTime, 0.0);
    OSGEARTH_OPTION(float, verticalScale, 1.0f);
    /// Metres.
    OSGEARTH_OPTION(float, verticalOffset, 0.0f);
    /// The metres over which a layer fades out beyond its visible range.
    OSGEARTH_OPTION(float, attentuationDistance, 0.0f);
    OSGEARTH_OPTION(bool, enableBlending, true);
    OSGEARTH_OPTION(bool, clusterCulling, true);
    OSGEARTH_OPTION(bool, enableMercatorFastPath, true);
    OSGEARTH_OPTION(bool, gpuTessellation, false);
    OSGEARTH_OPTION(bool, debug, false);

    Config getConfig() const override;

protected:
    void mergeConfig(const Config& config) override;

private:
    void read(const Config& config);
};

} // namespace osgEarth
