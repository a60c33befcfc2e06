#pragma once

#include "support/MapViewer.h"
#include "support/ScriptedSource.h"
#include "terrain_engine/KQTerrainEngineNode.h"

#include <gmock/gmock.h>

/// Small maps of scripted layers for the tests of the terrain.
namespace testmap {

using namespace osgEarth;
using namespace osgEarth::Drivers::KQTerrainEngine;
using support::MapViewer;
using support::ScriptedSource;

using Keys = std::vector<std::pair<std::string, std::string>>;
using Source = osg::ref_ptr<ScriptedSource>;

inline const osg::Vec4 kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1);
inline const osg::Vec4 kWhite(1, 1, 1, 1), kBlack(0, 0, 0, 1);

/// A flat map is one tile at level 0, from the origin to this many metres east and north.
constexpr double kSide = 16000.0;
inline const osg::Vec3d kMiddle(kSide / 2, kSide / 2, 0);
/// From here, all of a flat map is in view.
constexpr double kOverviewRange = 32000.0;

inline ConfigOptions optionsOf(const Keys& keys)
{
    Config config;
    for (const auto& [key, value] : keys)
        config.set(key, value);
    return config;
}

inline GeoExtent flatExtent(double xMin, double yMin, double xMax, double yMax)
{
    return {SpatialReference::sphericalMercator(), xMin, yMin, xMax, yMax};
}

inline osg::ref_ptr<Map> flatMap()
{
    MapOptions options;
    options.profile() = Profile::create(flatExtent(0, 0, kSide, kSide), 1, 1);
    return new Map(options);
}

inline Source paint(const osg::Vec4& colour, unsigned deepestLevel = 2)
{
    Source source = new ScriptedSource;
    source->colour = [colour](double, double) { return colour; };
    source->deepestLevel = deepestLevel;
    return source;
}

inline Source relief(std::function<float(double, double)> height, unsigned deepestLevel = 2)
{
    Source source = new ScriptedSource;
    source->height = std::move(height);
    source->deepestLevel = deepestLevel;
    return source;
}

inline osg::ref_ptr<ImageLayer> addImage(Map& map, const Source& source, const Keys& keys = {})
{
    osg::ref_ptr<ImageLayer> layer = source->createImageLayer(optionsOf(keys));
    map.addImageLayer(layer);
    return layer;
}

inline osg::ref_ptr<ElevationLayer> addElevation(Map& map, const Source& source, const Keys& keys = {})
{
    osg::ref_ptr<ElevationLayer> layer = source->createElevationLayer(optionsOf(keys));
    map.addElevationLayer(layer);
    return layer;
}

/// Unlit unless asked, so that the picture has the layers' very colours.
inline osg::ref_ptr<MapNode> nodeOf(Map* map, const Keys& terrainKeys = {}, bool lighting = false)
{
    MapNodeOptions options;
    options.enableLighting() = lighting;
    options.setTerrainOptions(optionsOf(terrainKeys));
    return new MapNode(map, options);
}

inline KQTerrainEngineNode& engineOf(const MapNode& node)
{
    return dynamic_cast<KQTerrainEngineNode&>(*node.getTerrainEngine());
}

/// The nodes of a type in a graph, hidden ones too.
template <typename T>
std::vector<T*> findAll(osg::Node& graph)
{
    struct Finder : osg::NodeVisitor
    {
        using osg::NodeVisitor::apply;
        void apply(osg::Node& node) override
        {
            if (auto* match = dynamic_cast<T*>(&node))
                found.push_back(match);
            traverse(node);
        }
        std::vector<T*> found;
    } finder;
    finder.setTraversalMode(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN);
    finder.setNodeMaskOverride(~0u);
    graph.accept(finder);
    return finder.found;
}

inline unsigned deepestLevelIn(osg::Node& graph)
{
    unsigned deepest = 0;
    for (const TileNode* tile : findAll<TileNode>(graph))
        deepest = std::max(deepest, tile->getKey().getLOD());
    return deepest;
}

/// Matches a pixel whose red, green and blue are those of a colour.
MATCHER_P(Shows, colour, "")
{
    constexpr float kTolerance = 4.0f;
    *result_listener << "which is " << +arg.r() << ' ' << +arg.g() << ' ' << +arg.b();
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(arg[channel] - colour[channel] * 255.0f) > kTolerance)
            return false;
    return true;
}

} // namespace testmap
