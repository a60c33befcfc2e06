#pragma once

#include "terrain_engine/KeyNodeFactory.h"
#include "terrain_engine/TileModelCompiler.h"
#include "terrain_engine/TileModelFactory.h"

namespace osgEarth::Drivers::KQTerrainEngine {

class TilePagedLOD;

class SingleKeyNodeFactory : public KeyNodeFactory
{
public:
    /// The options and the engine must outlive it.
    SingleKeyNodeFactory(const Map* map, TileModelFactory* modelFactory, TileModelCompiler* modelCompiler,
                         TileNodeRegistry* liveTiles, TilePolytopeRegistry* polytopeRegistry,
                         ResourceReleaser* releaser, const KQTerrainEngineOptions& options,
                         TerrainEngine& engine);

    osg::ref_ptr<osg::Node> createNode(const TileKey& key, bool accumulate, bool setupChildren,
                                       ProgressCallback* progress) override;

protected:
    ~SingleKeyNodeFactory() override = default;

private:
    using Models = std::vector<osg::ref_ptr<TileModel>>;

    /// All four, or none.
    Models createChildModels(const TileKey& key, bool accumulate, ProgressCallback* progress);
    bool isWorthBuilding(const TileKey& key, const Models& children) const;
    /// Down to this level, tiles are built even without data, to reach layers that only start there.
    unsigned getMinimumRequiredLevel() const;

    /// Whether the live tile of a key, whose children are being built, lacks a layer that failed.
    bool isPartial(const TileKey& key) const;

    /// A partial group is a TileGroup, which builds its tiles again until they are whole, and so is one
    /// without `setupChildren`, which is to replace the tiles of a TileGroup.
    osg::ref_ptr<osg::Node> createGroup(const TileKey& key, const Models& children, bool setupChildren,
                                        bool partial);
    osg::ref_ptr<osg::Node> createTile(const TileModel& model, bool setupChildren, bool partial);
    osg::ref_ptr<osg::Node> createPagedLOD(TileNode& tile) const;
    void setRanges(TilePagedLOD& lod, const GeoExtent& extent) const;
    double rangeFactorFor(const GeoExtent& extent) const;

    MapFrame _frame;
    const osg::ref_ptr<TileModelFactory> _modelFactory;
    const osg::ref_ptr<TileModelCompiler> _modelCompiler;
    const osg::ref_ptr<TileNodeRegistry> _liveTiles;
    const osg::ref_ptr<TilePolytopeRegistry> _polytopeRegistry;
    const osg::ref_ptr<ResourceReleaser> _releaser;
    const KQTerrainEngineOptions& _terrainOptions;
    TerrainEngine& _engine;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
