/*
 * Keeps the typed settings of a map node in step with a Config: read() takes "lighting" and
 * "terrain" out of one, at construction and at each merge, and getConfig() writes the current
 * values back over what the base holds.
 */
#include "earth/terrain/MapNodeOptions.h"

namespace osgEarth {

MapNodeOptions::MapNodeOptions(const ConfigOptions& options) : ConfigOptions(options)
{
    read(source());
}

const TerrainOptions& MapNodeOptions::getTerrainOptions() const
{
    return _terrainOptions;
}

void MapNodeOptions::setTerrainOptions(const TerrainOptions& options)
{
    _terrainOptions = options;
}

Config MapNodeOptions::getConfig() const
{
    Config config = ConfigOptions::getConfig();
    config.setKey("options");
    config.remove("lighting");
    config.set("lighting", enableLighting());
    // Removed first because add() appends: a copy from the base would otherwise stand beside the
    // current one.
    config.remove("terrain");
    if (Config terrain = _terrainOptions.getConfig(); !terrain.empty())
        config.add(std::move(terrain));
    return config;
}

void MapNodeOptions::mergeConfig(const Config& config)
{
    ConfigOptions::mergeConfig(config);
    read(config);
}

void MapNodeOptions::read(const Config& config)
{
    config.get("lighting", enableLighting());
    _terrainOptions.merge(config.child("terrain"));
}

} // namespace osgEarth
