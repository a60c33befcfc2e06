/*
 * Carries the engine's settings between a map's configuration and typed options. Construction and
 * merging both end in read(), and getConfig() writes the same keys back, so a key added to one
 * side must be added to the other or it is lost on a round trip. The colour has a step of its own
 * because its text can fail to parse.
 */
#include "terrain_engine/KQTerrainEngineOptions.h"

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

const Config::Names<osg::LOD::RangeMode> kRangeModes = {
    {"PIXEL_SIZE_ON_SCREEN", osg::LOD::PIXEL_SIZE_ON_SCREEN},
    {"DISTANCE_FROM_EYE_POINT", osg::LOD::DISTANCE_FROM_EYE_POINT}};

} // namespace

KQTerrainEngineOptions::KQTerrainEngineOptions(const ConfigOptions& options) : TerrainOptions(options)
{
    setDriver(kDriverName);
    // While the base constructor runs, a virtual call can't reach this class's mergeConfig(), so
    // the keys declared here are read explicitly.
    read(source());
}

Config KQTerrainEngineOptions::getConfig() const
{
    Config config = TerrainOptions::getConfig();
    config.set("skirt_ratio", _skirtRatio);
    config.set("quick_release_gl_objects", _quickReleaseGLObjects);
    config.set("normalize_edges", _normalizeEdges);
    config.set("range_mode", _rangeMode, kRangeModes);
    config.set("tile_pixel_size", _tilePixelSize);
    if (_color.isSet())
        config.set("color", _color->toHTML());
    config.set("incremental_update", _incrementalUpdate);
    config.set("elevation_smoothing", _elevationSmoothing);
    config.set("normal_maps", _normalMaps);
    config.set("adaptive_polar_range_factor", _adaptivePolarRangeFactor);
    return config;
}

void KQTerrainEngineOptions::mergeConfig(const Config& config)
{
    TerrainOptions::mergeConfig(config);
    read(config);
}

void KQTerrainEngineOptions::read(const Config& config)
{
    config.get("skirt_ratio", _skirtRatio);
    config.get("quick_release_gl_objects", _quickReleaseGLObjects);
    config.get("normalize_edges", _normalizeEdges);
    config.get("range_mode", _rangeMode, kRangeModes);
    // Tiles of no size on screen would be refined without end.
    constexpr double kLeastPixels = 1.0, kMostPixels = 1e6;
    config.get("tile_pixel_size", _tilePixelSize, kLeastPixels, kMostPixels);
    readColor(config);
    config.get("incremental_update", _incrementalUpdate);
    config.get("elevation_smoothing", _elevationSmoothing);
    config.get("normal_maps", _normalMaps);
    config.get("adaptive_polar_range_factor", _adaptivePolarRangeFactor);
}

void KQTerrainEngineOptions::readColor(const Config& config)
{
    if (!config.hasChild("color"))
        return;
    // Text that doesn't parse leaves _color untouched, so in a merge a colour set earlier survives
    // a bad one.
    if (const auto color = Symbology::Color::fromHTML(config.value("color")))
        _color = *color;
    else
        config.warnUnusable("color", "a colour");
}

} // namespace osgEarth::Drivers::KQTerrainEngine
