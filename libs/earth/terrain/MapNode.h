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

    /// The topmost map node in a graph, which may be null, or null.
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
};

} // namespace osgEarth
