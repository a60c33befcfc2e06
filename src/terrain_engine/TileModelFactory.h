#pragma once

#include "earth/terrain/TerrainEngine.h"
#include "terrain_engine/HeightFieldCache.h"
#include "terrain_engine/TileNodeRegistry.h"

namespace osgEarth::Drivers::KQTerrainEngine {

/// Gathers the data of tiles from the map's layers. All the pager threads share one.
class TileModelFactory : public osg::Referenced
{
public:
    /// The options and the requirements must outlive it.
    TileModelFactory(TileNodeRegistry* liveTiles, const KQTerrainEngineOptions& options,
                     const TerrainEngineRequirements& requirements);

    void setNormalMapUnit(int unit) { _normalMapUnit = unit; }
    void setElevationUnit(int unit) { _elevationUnit = unit; }

    /// With `accumulate`, heights that the layers lack come from the live parent tile.
    /// Null when the key has neither colour nor heights.
    osg::ref_ptr<TileModel> createTileModel(const TileKey& key, const MapFrame& frame, bool accumulate,
                                            ProgressCallback* progress);

    void clearCaches();

protected:
    ~TileModelFactory() override = default;

private:
    void buildImagery(TileModel& model, const TileModel* parent, const MapFrame& frame,
                      ProgressCallback* progress) const;
    void buildElevation(TileModel& model, const TileModel* parent, const MapFrame& frame,
                        ProgressCallback* progress);
    void fetchNeighbors(TileModel& model, const MapFrame& frame, ProgressCallback* progress);
    void buildNormalMap(TileModel& model, const TileModel* parent, const MapFrame& frame,
                        ProgressCallback* progress);

    const osg::ref_ptr<TileNodeRegistry> _liveTiles;
    const KQTerrainEngineOptions& _terrainOptions;
    const TerrainEngineRequirements& _terrainReqs;
    const osg::ref_ptr<HeightFieldCache> _hfCache;
    const osg::ref_ptr<HeightFieldCache> _normalHFCache;
    std::atomic<int> _normalMapUnit{kNoImageUnit};
    std::atomic<int> _elevationUnit{kNoImageUnit};
};

} // namespace osgEarth::Drivers::KQTerrainEngine
