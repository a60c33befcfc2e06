#include "earth/terrain/TerrainOptions.h"

namespace osgEarth {
namespace {

constexpr int kLargestTileSize = 257;
/// All tiles of the first level are built before the map opens, and each level has four times as many.
constexpr unsigned kDeepestFirstLOD = 6;
constexpr unsigned kDeepestLOD = 99;
constexpr double kLargestRangeFactor = 100.0;
constexpr double kLargestVerticalScale = 1e4;
/// Metres or seconds.
constexpr double kLargestSpan = 1e9;

/// Calls `visit` with each key and its option, and then with the least and greatest value where not all
/// make sense.
template <typename Options, typename Visit>
void forEachKey(Options& options, Visit visit)
{
    visit("tile_size", options.tileSize(), 0, kLargestTileSize);
    visit("first_lod", options.firstLOD(), 0, kDeepestFirstLOD);
    visit("max_lod", options.maxLOD(), 0, kDeepestLOD);
    visit("min_lod", options.minLOD(), 0, kDeepestLOD);
    visit("min_normal_map_lod", options.minNormalMapLOD(), 0, kDeepestLOD);
    visit("min_tile_range_factor", options.minTileRangeFactor(), 0, kLargestRangeFactor);
    visit("min_expiry_frames", options.minExpiryFrames());
    visit("min_expiry_time", options.minExpiryTime(), 0, kLargestSpan);
    visit("vertical_scale", options.verticalScale(), -kLargestVerticalScale, kLargestVerticalScale);
    visit("vertical_offset", options.verticalOffset(), -kLargestSpan, kLargestSpan);
    visit("attenuation_distance", options.attentuationDistance(), 0, kLargestSpan);
    visit("blending", options.enableBlending());
    visit("cluster_culling", options.clusterCulling());
    visit("mercator_fast_path", options.enableMercatorFastPath());
    visit("gpu_tessellation", options.gpuTessellation());
    visit("debug", options.debug());
}

} // namespace

TerrainOptions::TerrainOptions(const ConfigOptions& options) : DriverConfigOptions(options)
{
    read(source());
}

Config TerrainOptions::getConfig() const
{
    Config config = DriverConfigOptions::getConfig();
    config.setKey("terrain");
    forEachKey(*this, [&](const char* key, const auto& option, auto... /*range*/) {
        config.remove(key); // or each copy of the options would warn of an unusable value again
        config.set(key, option);
    });
    return config;
}

void TerrainOptions::mergeConfig(const Config& config)
{
    DriverConfigOptions::mergeConfig(config);
    read(config);
}

void TerrainOptions::read(const Config& config)
{
    forEachKey(*this,
               [&](const char* key, auto& option, auto... range) { config.get(key, option, range...); });
    if (tileSize().isSetTo(1)) {
        config.warnUnusable("tile_size", "0, or at least 2");
        tileSize().unset();
    }
}

} // namespace osgEarth
