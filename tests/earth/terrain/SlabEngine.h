#pragma once

#include "earth/terrain/TerrainEngineNode.h"

/// The terrain driver "slab": it builds no tiles, and draws whatever a test puts under it.
class SlabEngine : public osgEarth::TerrainEngineNode
{
public:
    void postInitialize(const osgEarth::Map* map, const osgEarth::TerrainOptions& options) override
    {
        TerrainEngineNode::postInitialize(map, options);
        _options = options;
    }

    osgEarth::UID getUID() const override { return 0; }
    const osgEarth::TerrainOptions& getTerrainOptions() const override { return _options; }
    osg::ref_ptr<osg::Node> createTile(const osgEarth::TileKey&) override { return nullptr; }
    void invalidateRegion(const osgEarth::GeoExtent&, unsigned, unsigned) override {}
    void dirtyTerrain() override { ++rebuilds; }

    int rebuilds = 0;

protected:
    void notifyExistingNodes(osgEarth::TerrainTileNodeCallback*) override {}

private:
    osgEarth::TerrainOptions _options;
};
