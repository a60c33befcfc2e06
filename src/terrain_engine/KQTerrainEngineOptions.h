#pragma once

#include "earth/symbology/Color.h"
#include "earth/terrain/TerrainOptions.h"

#include <osg/LOD>

namespace osgEarth::Drivers::KQTerrainEngine {

/// The "terrain" element of a map whose driver is "kq".
class KQTerrainEngineOptions : public TerrainOptions
{
public:
    static constexpr const char* kDriverName = "kq";

    KQTerrainEngineOptions(const ConfigOptions& options = {});

    /// The depth of a tile's skirt, as a part of the tile's radius; never deeper than the tile is wide.
    OSGEARTH_OPTION(float, skirtRatio, 0.05f);
    /// Only kept, so that a map file that has it is written back whole.
    OSGEARTH_OPTION(bool, quickReleaseGLObjects, true);
    /// Whether the normals on a tile's edges take the neighbouring tiles into account.
    OSGEARTH_OPTION(bool, normalizeEdges, false);
    OSGEARTH_OPTION(osg::LOD::RangeMode, rangeMode, osg::LOD::DISTANCE_FROM_EYE_POINT);
    OSGEARTH_OPTION(float, tilePixelSize, 256.0f);
    /// The terrain under its imagery. Unset, it keeps the colour that reaches its shader.
    OSGEARTH_OPTION(Symbology::Color, color, );
    /// Whether a change of the map replaces tiles one group at a time, rather than the whole terrain at once.
    OSGEARTH_OPTION(bool, incrementalUpdate, false);
    /// Whether samples that no layer has come from the parent tile, rather than being 0.
    OSGEARTH_OPTION(bool, elevationSmoothing, false);
    OSGEARTH_OPTION(bool, normalMaps, false);
    /// Whether tiles are refined later towards the poles, where there are more of them to the area.
    OSGEARTH_OPTION(bool, adaptivePolarRangeFactor, false);

    Config getConfig() const override;

protected:
    void mergeConfig(const Config& config) override;

private:
    void read(const Config& config);
    void readColor(const Config& config);
};

} // namespace osgEarth::Drivers::KQTerrainEngine
