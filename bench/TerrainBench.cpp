/*
 * Compares the terrain engine with simpler peers, or with itself under other conditions: compiling
 * a tile, culling a view, memory over repeated laps, and drawing at a pole. Each comparison sets
 * up its own map or viewer and reports one ratio against a limit, so any of them can run without
 * the others. The command line chooses which ones do.
 */
#include "support/Files.h"
#include "support/MapViewer.h"
#include "support/Ratio.h"
#include "support/ScriptedSource.h"
#include "terrain_engine/KQGeometry.h"
#include "terrain_engine/TileModelCompiler.h"

#include <osgTerrain/GeometryTechnique>
#include <osgTerrain/TerrainTile>
#include <osgUtil/SceneView>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>

using namespace osgEarth;
using namespace osgEarth::Drivers::KQTerrainEngine;
using support::MapViewer;

namespace {

const osg::Vec3d kRidge(-84.25, 36.59, 552);

// Heights stay between 500 - 300 = 200 and 500 + 300 = 800.
float hills(double x, double y)
{
    return float(500 + 300 * std::sin(x * 200) * std::cos(y * 150));
}

/// One image layer and skirts, on a globe. Ours also has the parent's heights to look up.
void compareCompiling(unsigned size)
{
    const osg::ref_ptr<Map> map = new Map;
    const osg::ref_ptr source = new support::ScriptedSource;
    source->height = hills;
    const osg::ref_ptr<ImageLayer> layer = source->createImageLayer();
    map->addImageLayer(layer);
    const MapFrame frame(map);
    const TileKey key(11, 1089, 607, map->getProfile());
    const osg::ref_ptr<osg::Image> image = source->createImage(key, nullptr);
    // Builds the model of a tile with heights sampled for its own key. The image is the one made
    // for the child key, even in the parent's model, where only the heights are of interest.
    const auto modelOf = [&](const TileKey& of) {
        osg::ref_ptr<TileModel> model = new TileModel(of, frame.getRevision(), frame.getMapInfo());
        model->elevationData = {source->createHeightField(of, size, INTERP_BILINEAR, nullptr),
                                model->tileLocator, false};
        model->colorData[layer->getUID()] = {layer, 0, image, model->tileLocator, false};
        return model;
    };
    // The local reference keeps the parent alive through the timings, whatever kind of pointer the
    // model holds.
    const osg::ref_ptr<TileModel> parent = modelOf(key.createParentKey()), model = modelOf(key);
    model->parentModel = parent.get();

    KQTerrainEngineOptions options;
    options.tileSize() = int(size);
    const osg::ref_ptr compiler = new TileModelCompiler(0, true, options);
    const std::string name = "terrain_compile_" + std::to_string(size);
    // Marks the compiled result as used, so that the optimiser cannot drop the work.
    const double ours =
        bench::secondsPerCall(name, [&] { benchmark::DoNotOptimize(compiler->compile(*model, frame)); });

    // osgTerrain takes its skirt height from the height field, so the peer needs it set here. This
    // comes after our own timing, which runs on the field without it.
    model->elevationData.hf->setSkirtHeight(300.0f);

    const double peer = bench::secondsPerCall(name + "_peer", [&] {
        const osg::ref_ptr tile = new osgTerrain::TerrainTile;

        tile->setElevationLayer(new osgTerrain::HeightFieldLayer(model->elevationData.hf));
        tile->setColorLayer(0, new osgTerrain::ImageLayer(image));
        tile->getElevationLayer()->setLocator(model->tileLocator);
        tile->getColorLayer(0)->setLocator(model->tileLocator);
        tile->setTerrainTechnique(new osgTerrain::GeometryTechnique);
        // Builds the geometry at once. The false says that no other thread is using the tile, so
        // the result need not wait for an update traversal to be swapped in.
        tile->init(osgTerrain::TerrainTile::ALL_DIRTY, false);
        benchmark::DoNotOptimize(tile->getBound());
    });
    bench::reportAtMost(name, ours / peer, 4.0);
}

/// Culls a graph from a viewer's camera.
osg::ref_ptr<osgUtil::SceneView> createCuller(MapViewer& viewer, osg::Node* graph)
{
    osg::ref_ptr<osgUtil::SceneView> culler = new osgUtil::SceneView;
    // Has to come first, because it resets the projection and view matrices that are set below.
    // Those are copies, so the culler does not follow later moves of the viewer's camera.
    culler->setDefaults();
    culler->setFrameStamp(viewer.getFrameStamp());
    culler->setViewport(viewer.getCamera()->getViewport());
    culler->setProjectionMatrix(viewer.getCamera()->getProjectionMatrix());
    culler->setViewMatrix(viewer.getCamera()->getViewMatrix());
    culler->setSceneData(graph);
    return culler;
}

// Walks the state graph that a cull has left and puts the geode of each terrain drawable under a
// new transform with the same matrix. The group then holds what was visible, without the engine's
// own nodes above it. Each geode's first parent must be a matrix transform.
void addUnderPlainTransforms(const osgUtil::StateGraph& drawn, osg::Group& group)
{
    for (const osg::ref_ptr<osgUtil::RenderLeaf>& leaf : drawn._leaves) {
        if (!dynamic_cast<const KQGeometry*>(leaf->getDrawable()))
            continue;
        osg::Group* geode = leaf->_drawable->getParent(0);
        const osg::ref_ptr transform =
            new osg::MatrixTransform(geode->getParent(0)->asTransform()->asMatrixTransform()->getMatrix());
        // The geode gains a further parent here, but its original one stays at index 0.
        transform->addChild(geode);
        group.addChild(transform);
    }
    // Leaves can hang at any depth of the state graph, so the children are searched as well.
    for (const auto& [stateSet, child] : drawn._children)
        addUnderPlainTransforms(*child, group);
}

void compareCulling(const std::string& name, double range, double pitch)
{
    MapViewer viewer(support::builtFile("data/sample.earth"), 640, 360);
    viewer.lookAt(kRidge, range, pitch);
    const auto terrain = createCuller(viewer, viewer.mapNode().getTerrainEngine());
    // This first cull fills the state graph from which the peer's group is built.
    terrain->cull();
    const osg::ref_ptr<osg::Group> group = new osg::Group;
    addUnderPlainTransforms(*terrain->getStateGraph(), *group);
    const auto plain = createCuller(viewer, group);

    // The two culls take turns, so that a change in the machine's speed affects both. The peer's
    // name ends with the number of drawables it was given.
    const auto [ours, peer] = bench::secondsPerCallInTurns(
        name, [&] { terrain->cull(); }, name + "_peer_" + std::to_string(group->getNumChildren()),
        [&] { plain->cull(); });
    bench::reportAtMost(name, ours / peer, 2.0);
}

double residentBytes()
{
    double totalPages = 0, residentPages = 0;
    std::ifstream("/proc/self/statm") >> totalPages >> residentPages;
    return residentPages * double(sysconf(_SC_PAGESIZE));
}

struct LoadCounter : TerrainCallback
{
    void onTileAdded(const TileKey&, osg::Node*, TerrainCallbackContext&) override { ++loads; }
    int loads = 0;
};

/// The route has more tiles than the pager keeps, so that each lap loads them again.
void compareMemoryOverLaps()
{
    // Each stop is a longitude, latitude and height with a viewing range. The first three close in
    // on the ridge from 20,000 km to 4 km.
    const std::pair<osg::Vec3d, double> route[] = {
        {kRidge, 2e7},         {kRidge, 3e5},       {kRidge, 4e3},          {{7, 46, 2000}, 2e5},
        {{87, 28, 5000}, 2e5}, {{116, 40, 0}, 2e5}, {{-70, -33, 3000}, 2e5}};
    MapViewer viewer(support::builtFile("data/sample.earth"), 160, 120);
    const osg::ref_ptr counter = new LoadCounter;
    viewer.mapNode().getTerrain()->addTerrainCallback(counter);
    double afterSecond = 0.0;
    for (int lap = 1; lap <= 10; ++lap) {
        for (const auto& [point, range] : route)
            viewer.lookAt(point, range, -50);
        // Reading the counter also sets it back to zero, so each lap prints only its own loads.
        std::cerr << "  lap " << lap << ": " << std::exchange(counter->loads, 0) << " loads, "
                  << residentBytes() / 1e6 << " MB\n";
        // The baseline is the second lap, as the first also pays for what is allocated once. From
        // 500 MB here, the last lap may reach 550 MB.
        if (lap == 2)
            afterSecond = residentBytes();
    }
    bench::reportAtMost("terrain_memory_lap_10_to_2", residentBytes() / afterSecond, 1.1);
}

/// A settled view at a pole, where hundreds of tiles meet, against the same view of a place elsewhere.
void comparePoleFrames()
{
    // As large as a viewer's window, so that what is drawn over and over weighs as it does there.
    MapViewer viewer(support::builtFile("data/sample.earth"), 1280, 720);
    const auto secondsPerFrameAt = [&](const std::string& name, const osg::Vec3d& point) {
        viewer.lookAt(point, 5000, -45);
        return bench::secondsPerCall(name, [&] { viewer.frame(); });
    };
    // A thousandth of a degree is about 111 m, so the pole itself lies well within the 5 km view.
    const double pole = secondsPerFrameAt("terrain_pole_frame", {30, 89.999, 0});
    const double peer = secondsPerFrameAt("terrain_pole_frame_peer_santiago", {-70.65, -33.45, 0});
    bench::reportAtMost("terrain_pole_frame", pole / peer, 10.0);
}

} // namespace

/// With arguments, runs only the comparisons whose names hold one of them, such as "cull".
int main(int argc, char** argv)
{
    // Without arguments everything is wanted. Otherwise one matching part is enough: "cull" picks
    // both culling comparisons, and "17" only the smaller compile.
    const auto wanted = [&](const std::string& name) {
        return argc < 2 || std::any_of(argv + 1, argv + argc, [&](const char* part) {
                   return name.find(part) != std::string::npos;
               });
    };
    for (const unsigned size : {17u, 65u})
        if (wanted("terrain_compile_" + std::to_string(size)))
            compareCompiling(size);
    if (wanted("terrain_cull_oblique"))
        compareCulling("terrain_cull_oblique", 9000, -20);
    if (wanted("terrain_cull_overhead"))
        compareCulling("terrain_cull_overhead", 20000, -90);
    if (wanted("terrain_memory_lap_10_to_2"))
        compareMemoryOverLaps();
    if (wanted("terrain_pole_frame"))
        comparePoleFrames();
}
