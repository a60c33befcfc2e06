#pragma once

#include "earth/terrain/TerrainOptions.h"

namespace osgEarth {

/// How a map is drawn: the keys "lighting" and "terrain" of its "options" element.
class MapNodeOptions : public ConfigOptions
{
public:
    MapNodeOptions(const ConfigOptions& options = {});

    OSGEARTH_OPTION(bool, enableLighting, true);

    const TerrainOptions& getTerrainOptions() const;
    void setTerrainOptions(const TerrainOptions& options);

    Config getConfig() const override;

protected:
    void mergeConfig(const Config& config) override;

private:
    void read(const Config& config);

    TerrainOptions _terrainOptions;
};

} // namespace osgEarth
