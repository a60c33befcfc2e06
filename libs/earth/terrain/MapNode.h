#pragma once

#include "earth/core/Extension.h"
#include "earth/terrain/MapNodeOptions.h"
#include "earth/terrain/TerrainEngineNode.h"

namespace osgEarth {

/// A map in the scene: its terrain engine, its model layers and its extensions. Children stand in the map's
/// world coordinates.
class MapNode : public osg::Group
{
public:
    /// An empty globe.
    MapNode();
    explicit MapNode(Map* map, const MapNodeOptions& options = {});

    /// The topmost map node in a graph. Null when there is none, or no graph.
    static MapNode* findMapNode(osg::Node* graph, unsigned traversalMask = ~0u);
    static MapNode* get(osg::Node* graph, unsigned traversalMask = ~0u)
    {
        return findMapNode(graph, traversalMask);
    }

    Map* getMap() const;
    const SpatialReference* getMapSRS() const;
    bool isGeocentric() const;
    const MapNodeOptions& getMapNodeOptions() const;

    /// Both are null when no terrain driver could be found.
    TerrainEngineNode* getTerrainEngine() const;
    Terrain* getTerrain() const;

    osg::Group* getModelLayerGroup() const;

    /// Connects it to this node, if it attaches to map nodes. Null is ignored.
    void addExtension(Extension* extension);
    const std::vector<osg::ref_ptr<Extension>>& getExtensions() const;

    /// The "external" element of the map file, which is the application's to read.
    const Config& externalConfig() const;
    void setExternalConfig(const Config& config);

    const char* libraryName() const override { return "osgEarth"; }
    const char* className() const override { return "MapNode"; }

protected:
    /// Disconnects the extensions, which must not take a reference to the node then.
    ~MapNode() override;

private:
    void installTerrainEngine();
    void installModelLayers();

    const osg::ref_ptr<Map> _map;
    const MapNodeOptions _options;
    const osg::ref_ptr<osg::Group> _modelLayerGroup = new osg::Group;
    osg::ref_ptr<MapCallback> _modelLoader;
    osg::ref_ptr<TerrainEngineNode> _terrainEngine;
    std::vector<osg::ref_ptr<Extension>> _extensions;
    Config _externalConfig;
};

} // namespace osgEarth
