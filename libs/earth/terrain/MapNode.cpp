/*
 * Joins a map to the scene graph: the node owns a terrain engine, a group with the models of the
 * map's model layers, and the extensions attached to it. Construction sets up the root state, then
 * the engine, then the models, and registers a callback through which later model layers arrive.
 * Destruction detaches the extensions and that callback. The engine may be missing, in which case
 * the node still works but has no terrain.
 */
#include "earth/terrain/MapNode.h"

#include "earth/core/Notify.h"
#include "earth/core/Plugins.h"
#include "earth/map/MapFrame.h"
#include "earth/shading/VirtualProgram.h"

namespace osgEarth {
namespace {

// Searches depth first and keeps the first match. Other node types reach this apply() too, as
// OSG's overloads fall back to it.
class MapNodeFinder : public osg::NodeVisitor
{
public:
    MapNodeFinder() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}

    using osg::NodeVisitor::apply;
    void apply(osg::Node& node) override
    {
        if (!found)
            found = dynamic_cast<MapNode*>(&node);
        // Nothing below a match is visited, and once there is one, its siblings are not descended
        // into either.
        if (!found)
            traverse(node);
    }

    MapNode* found = nullptr;
};

/// Puts the models of a map's model layers into a group.
class ModelLoader : public MapCallback
{
public:
    ModelLoader(osg::Group* group, const SpatialReference& mapSRS) : _group(group), _mapSRS(mapSRS) {}

    void load(const ModelLayer& layer)
    {
        // A layer may yield no model, and then adds nothing to the group.
        if (const osg::ref_ptr<osg::Node> model = layer.createSceneGraph(_mapSRS))
            _group->addChild(model);
    }

    void onMapModelChanged(const MapModelChange& change) override
    {
        // The cast relies on the action: only this one is taken to carry a model layer. Other
        // changes leave the group as it is.
        if (change.action == MapModelChange::ADD_MODEL_LAYER)
            load(static_cast<const ModelLayer&>(*change.layer));
    }

private:
    osg::ref_ptr<osg::Group> _group;
    // Refers to the map's own spatial reference, so the loader must not be used once that is gone.
    const SpatialReference& _mapSRS;
};

osg::ref_ptr<TerrainEngineNode> createEngine(const std::string& driver)
{
    // The cast gives null both when no plugin is found and when it creates something other than an
    // engine, so one warning serves for both.
    osg::ref_ptr<TerrainEngineNode> engine =
        osg::dynamic_pointer_cast<TerrainEngineNode>(createFromPlugin("osgearth_engine_" + driver));
    if (!engine)
        OE_WARN << "[MapNode] There is no terrain driver \"" << driver << "\"" << std::endl;
    return engine;
}

/// A driver that is not named, or that does not exist, gives way to the default one, if there is one.
osg::ref_ptr<TerrainEngineNode> createEngineOrDefault(const std::string& driver)
{
    osg::ref_ptr<TerrainEngineNode> engine = driver.empty() ? nullptr : createEngine(driver);
    const std::string defaultDriver = Registry::instance()->getDefaultTerrainEngineDriverName();
    // The default is skipped when it is the driver that has just failed, which would only repeat
    // the warning. The result is null when neither can be created.
    if (!engine && !defaultDriver.empty() && defaultDriver != driver)
        engine = createEngine(defaultDriver);
    return engine;
}

} // namespace

MapNode::MapNode() : MapNode(nullptr) {}

// A null map is replaced by a new one, so _map is never null after construction and the other
// methods use it unchecked.
MapNode::MapNode(Map* map, const MapNodeOptions& options) : _map(map ? map : new Map), _options(options)
{
    // One program at the root, so that a shader added anywhere below composes with those above it.
    osg::StateSet* stateSet = getOrCreateStateSet();
    VirtualProgram::getOrCreate(stateSet)->setName("MapNode");
    stateSet->setMode(GL_LIGHTING,
                      *_options.enableLighting() ? osg::StateAttribute::ON : osg::StateAttribute::OFF);

    installTerrainEngine();
    installModelLayers();
}

// Extensions are disconnected in the reverse of the order they were added, so one that builds on
// an earlier one goes first. This happens while the node's members still exist.
MapNode::~MapNode()
{
    for (auto extension = _extensions.rbegin(); extension != _extensions.rend(); ++extension)
        if (auto* attachable = ExtensionInterface<MapNode>::get(*extension))
            attachable->disconnect(this);
    // Others may hold the map and keep it alive after this node, and it would go on calling the
    // loader.
    _map->removeMapCallback(_modelLoader);
}

void MapNode::installTerrainEngine()
{
    const TerrainOptions& options = _options.getTerrainOptions();
    _terrainEngine = createEngineOrDefault(options.getDriver());
    // Leaves _terrainEngine null, which getTerrain() allows for and callers of getTerrainEngine()
    // have to check.
    if (!_terrainEngine)
        return;
    addChild(_terrainEngine);
    _terrainEngine->preInitialize(_map, options);
    _terrainEngine->postInitialize(_map, options);
}

void MapNode::installModelLayers()
{
    const osg::ref_ptr<ModelLoader> loader = new ModelLoader(_modelLayerGroup, *getMapSRS());
    const MapFrame frame(_map);
    // Layers already in the map are loaded here, as the callback, registered below, serves for
    // changes that come later.
    for (const auto& layer : frame.modelLayers())
        loader->load(*layer);
    // Kept so that the destructor can unregister this same callback.
    _modelLoader = loader;
    _map->addMapCallback(loader);
    addChild(_modelLayerGroup);
}

// The graph's own root counts as a match. Null comes back for a null graph, when there is no map
// node, or when the mask hides it from the traversal.
MapNode* MapNode::findMapNode(osg::Node* graph, unsigned traversalMask)
{
    MapNodeFinder finder;
    finder.setTraversalMask(traversalMask);
    if (graph)
        graph->accept(finder);
    return finder.found;
}

Map* MapNode::getMap() const
{
    return _map;
}

const SpatialReference* MapNode::getMapSRS() const
{
    return _map->getSRS();
}

bool MapNode::isGeocentric() const
{
    return _map->isGeocentric();
}

const MapNodeOptions& MapNode::getMapNodeOptions() const
{
    return _options;
}

TerrainEngineNode* MapNode::getTerrainEngine() const
{
    return _terrainEngine;
}

Terrain* MapNode::getTerrain() const
{
    return _terrainEngine ? _terrainEngine->getTerrain() : nullptr;
}

osg::Group* MapNode::getModelLayerGroup() const
{
    return _modelLayerGroup;
}

// Takes a reference to the extension and ignores null. One that does not attach to map nodes is
// still kept and listed. Adding the same one twice connects it twice, and the destructor
// disconnects it as often.
void MapNode::addExtension(Extension* extension)
{
    if (!extension)
        return;
    _extensions.emplace_back(extension);
    if (auto* attachable = ExtensionInterface<MapNode>::get(extension))
        attachable->connect(this);
}

const std::vector<osg::ref_ptr<Extension>>& MapNode::getExtensions() const
{
    return _extensions;
}

const Config& MapNode::externalConfig() const
{
    return _externalConfig;
}

void MapNode::setExternalConfig(const Config& config)
{
    _externalConfig = config;
}

} // namespace osgEarth
