/*
 * Checks which terrain tiles get loaded, refined, cancelled, expired and built again as a camera
 * moves and as layers and servers change. A test usually puts scripted layers on a map, makes a
 * small viewer from it, moves the camera, and reads the tiles in the scene, the colour or height
 * at a place, or the requests that a source noted. Loads reach the scene only through frames, so
 * checks follow a settled view (lookAt, settle) or a wait (drawUntil), whereas aimAt does not
 * wait. A source's behaviour has to be set before the move whose loads it should affect.
 */
#include "support/CapturedLog.h"
#include "support/WaitUntil.h"
#include "terrain_engine/TestMap.h"
#include "terrain_engine/TilePagedLOD.h"

#include <osgDB/DatabasePager>

using namespace testmap;

namespace {

const osg::Vec3d kSpot(3000, 3000, 0);

/// Expects the engine to know the tiles of its graph, and no others.
void expectLiveTilesToBeThoseInTheScene(MapNode& node)
{
    // Relies on the engine reporting its existing tiles, on the calling thread, while the callback
    // is being added. That gives the engine's own list, to be held against the one found by
    // walking the scene.
    struct Collector : TerrainTileNodeCallback
    {
        void onTileCreated(const TileKey&, osg::Node* tile) override
        {
            // Pager threads may report new tiles through the same callback at any moment. Skipping
            // them keeps tiles not yet merged out of the list, and keeps the unguarded vector on
            // one thread.
            if (std::this_thread::get_id() == asker)
                tiles.push_back(tile);
        }
        const std::thread::id asker = std::this_thread::get_id();
        std::vector<osg::Node*> tiles;
    };
    const osg::ref_ptr<Collector> live = new Collector;
    engineOf(node).addTileNodeCallback(live);
    const std::vector<TileNode*> inScene = findAll<TileNode>(node);
    // Sets of pointers, so that order does not count. A tile that has left the scene but is still
    // known fails here, as does one in the scene that the engine has lost.
    EXPECT_EQ(std::set<osg::Node*>(live->tiles.begin(), live->tiles.end()),
              std::set<osg::Node*>(inScene.begin(), inScene.end()));
}

// Draws a frame before each look at the condition, because the pager merges loaded tiles and
// removes expired ones only as frames go by. Waiting without drawing would never see a change.
template <typename Condition>
[[nodiscard]] bool drawUntil(MapViewer& viewer, Condition condition)
{
    return support::waitUntil([&] { return viewer.frame(), condition(); });
}

struct Paging : testing::Test
{
    // Makes a new map node and viewer for each call, so that tiles loaded for one set of options
    // cannot raise the level found for the next. Only the map and its layers are shared.
    unsigned levelSeenFrom(double range, const Keys& keys, const osg::Vec3d& point = kSpot) const
    {
        MapViewer viewer(nodeOf(map, keys), 64, 64);
        viewer.lookAt(point, range);
        return deepestLevelIn(viewer.mapNode());
    }

    /// Red from local data down to a level, under green down to level 5 from a server that is down, seen
    /// from near the spot once the loads have settled.
    std::unique_ptr<MapViewer> viewDuringOutage(unsigned localLevels)
    {
        // Red goes in first, so green covers it wherever green has loaded. The server fails before
        // the viewer exists, so even the root tiles have to do without green.
        addImage(*map, paint(kRed, localLevels));
        addImage(*map, server);
        server->setBehaviour(ScriptedSource::FAIL);
        auto viewer = std::make_unique<MapViewer>(nodeOf(map), 64, 64);
        viewer->lookAt(kSpot, 500);
        // With 3 local levels, tiles of levels 4 and 5 could get data only from the failing
        // server, so the view stops at 3. With 5, red alone is enough to build them all.
        EXPECT_EQ(deepestLevelIn(viewer->mapNode()), localLevels);
        EXPECT_THAT(viewer->colorAt(kSpot), Shows(kRed));
        return viewer;
    }

    // Not const: tests in longitude and latitude put another map here before they add layers, and
    // one test drops it in the middle of a load.
    osg::ref_ptr<Map> map = flatMap();
    const Source server = paint(kGreen, 5);
};

TEST_F(Paging, RefinesAsFarAsTheRangeOptionsAsk)
{
    addImage(*map, paint(kRed, 9));
    // Half the diagonal of a tile is 1414 m at level 3, and 707 m at level 4.
    EXPECT_EQ(levelSeenFrom(6000, {}), 4u);
    // The factor multiplies the tile's radius. At 3, the children of a level 2 tile appear within
    // 3 * 2828 = 8485 m and those of a level 3 tile within 3 * 1414 = 4243 m, so a range of 6000 m
    // ends at level 3.
    EXPECT_EQ(levelSeenFrom(6000, {{"min_tile_range_factor", "3"}}), 3u);
    // The data reach level 9 and the range alone would give 4, so only the cap can explain the 2.
    EXPECT_EQ(levelSeenFrom(6000, {{"max_lod", "2"}}), 2u);
    // From there, those radii are 56 and 28 pixels.
    EXPECT_EQ(levelSeenFrom(6000, {{"range_mode", "PIXEL_SIZE_ON_SCREEN"}, {"tile_pixel_size", "20"}}), 4u);
}

TEST_F(Paging, RefinesLaterNearThePolesWhenAsked)
{
    // The flat map has no poles. On this one, points are given as longitude and latitude in
    // degrees.
    map = new Map;
    addImage(*map, paint(kRed, 9));
    const Keys adaptive = {{"adaptive_polar_range_factor", "true"}};
    // Range and data are the same in all four views, so latitude alone makes the difference:
    // coarser at 80 degrees south, unchanged at 1 degree north.
    EXPECT_LT(levelSeenFrom(2e6, adaptive, {10, -80, 0}), levelSeenFrom(2e6, {}, {10, -80, 0}));
    EXPECT_EQ(levelSeenFrom(2e6, adaptive, {10, 1, 0}), levelSeenFrom(2e6, {}, {10, 1, 0}));
}

TEST_F(Paging, LetsACallbackDecideTheRangeAndLoadsOnlyWhatIsInView)
{
    // Reports a distance of zero for every node, which puts each within its nearest range.
    // Refinement then ends only at max_lod or where a tile is out of view.
    struct AlwaysNear : ComputeRangeCallback
    {
        float operator()(osg::Node*, osg::NodeVisitor&) override { return 0.0f; }
    };
    addImage(*map, paint(kRed, 9));
    // At a factor of 0.1, a level 1 tile with a radius of 5657 m would refine only within 566 m,
    // not at 1000 m. Fine tiles therefore prove that the callback's distance is the one used.
    MapViewer viewer(nodeOf(map, {{"max_lod", "4"}, {"min_tile_range_factor", "0.1"}}), 64, 64);
    engineOf(viewer.mapNode()).setComputeRangeCallback(new AlwaysNear);
    viewer.lookAt(kSpot, 1000);
    // Levels 1 to 4 with four tiles each. Had the tiles out of view refined as well, level 2 alone
    // would hold 16.
    EXPECT_EQ(findAll<TileNode>(viewer.mapNode()).size(), 4u * 4) << "one group at each level";
}

TEST_F(Paging, ExpiresUnseenTilesOnlyAfterTheirTimeAndLoadsThemAgain)
{
    addImage(*map, paint(kRed, 9));
    MapViewer viewer(nodeOf(map, {{"max_lod", "4"}, {"min_expiry_time", "1000"}}), 64, 64);
    // The pager expires only what exceeds this target. At zero, nothing but the minimum time and
    // frames protects an unseen tile.
    viewer.getDatabasePager()->setTargetMaximumNumberOfPageLOD(0);
    viewer.lookAt(kSpot, 1000);
    viewer.lookAt(kSpot, 1e6);
    // The fine tiles are no longer drawn from this far, but their 1000 seconds have not passed, so
    // they are still in the scene.
    EXPECT_EQ(deepestLevelIn(viewer.mapNode()), 4u);
    expectLiveTilesToBeThoseInTheScene(viewer.mapNode());

    // An observer does not keep the tile alive, so it turns invalid as soon as the last owner lets
    // go. The index is an arbitrary pick, and the assertion below makes sure that it is no root
    // tile, which would never expire.
    const osg::observer_ptr<TileNode> fine = findAll<TileNode>(viewer.mapNode()).at(4);
    ASSERT_GT(fine->getKey().getLOD(), 1u);
    viewer.skipSeconds(2000);
    EXPECT_TRUE(drawUntil(viewer, [&] { return !fine.valid() && deepestLevelIn(viewer.mapNode()) == 1; }));
    // Checked again after the expiry: the engine must have dropped the removed tiles from its own
    // list too.
    expectLiveTilesToBeThoseInTheScene(viewer.mapNode());

    viewer.lookAt(kSpot, 1000);
    EXPECT_EQ(deepestLevelIn(viewer.mapNode()), 4u);
}

TEST_F(Paging, KeepsUnseenTilesForTheirFramesToo)
{
    addImage(*map, paint(kRed, 9));
    MapViewer viewer(nodeOf(map, {{"max_lod", "4"}, {"min_expiry_frames", "30"}}), 64, 64);
    viewer.getDatabasePager()->setTargetMaximumNumberOfPageLOD(0);
    viewer.lookAt(kSpot, 1000);
    const std::vector<TileNode*> tiles = findAll<TileNode>(viewer.mapNode());
    // A tile of the finest level, since the coarse ones are still drawn from afar and would not
    // expire.
    const osg::observer_ptr<TileNode> fine =
        *std::max_element(tiles.begin(), tiles.end(),
                          [](auto* a, auto* b) { return a->getKey().getLOD() < b->getKey().getLOD(); });
    ASSERT_EQ(fine->getKey().getLOD(), 4u);

    // Their time is long past, but not their frames.
    viewer.aimAt(kSpot, 1e6);
    // The camera was only aimed, not settled, because settling draws an unknown number of frames.
    // The 25 frames below stay under the 30 required, and drawUntil then supplies the rest.
    viewer.skipSeconds(2000);
    for (int frame = 0; frame < 25; ++frame)
        viewer.frame();
    EXPECT_TRUE(fine.valid());
    EXPECT_TRUE(drawUntil(viewer, [&] { return !fine.valid(); }));
}

TEST(PagingProgress, CancelsAfterTwoFramesUnseenAndStaysCancelledToTheEndOfTheLoad)
{
    const osg::ref_ptr<TileNodeRegistry> live = new TileNodeRegistry("live");
    const osg::ref_ptr progress = new TilePagedLOD::MyProgressCallback(live);
    // Last seen in frame 10: in frame 12 it has gone unseen for two frames and goes on, in frame
    // 13 for three and is cancelled.
    progress->noteCullFrame(10);
    live->setCullFrame(12);
    EXPECT_FALSE(progress->isCanceled());
    live->setCullFrame(13);
    EXPECT_TRUE(progress->isCanceled());
    // Being seen again does not revive a cancelled load, although frame 13 is the current one.
    // Otherwise one load could get both answers, and pass off what it had cut short as complete.
    progress->noteCullFrame(13);
    EXPECT_TRUE(progress->isCanceled());
    // Only the start of another load clears the cancellation. The frame noted above is still
    // current, so the new load is not cancelled at once.
    progress->beginLoad();
    EXPECT_FALSE(progress->isCanceled());
}

TEST_F(Paging, PagesAndExpiresUnderANodeWithoutARegistry)
{
    addImage(*map, paint(kRed, 9));
    MapViewer viewer(nodeOf(map), 64, 64);
    const UID engine = engineOf(viewer.mapNode()).getUID();
    const osg::ref_ptr<TileModel> model =
        new TileModel({0, 0, 0, map->getProfile()}, 0, MapInfo(map->getProfile()));
    const osg::ref_ptr<TileNode> tile =
        osg::ref_ptr(new TileModelCompiler(0, true, {}))->compile(*model, MapFrame(map));

    // The null registry is the point of this test: there is no cull frame to compare with and
    // nothing to report tiles to, yet paging and expiry have to work.
    osg::ref_ptr<TilePagedLOD> lod = new TilePagedLOD(engine, nullptr, new ResourceReleaser);
    EXPECT_EQ(lod->getDatabaseOptions(), nullptr);
    lod->addChild(tile);
    // The name holds the tile's key and the UID of the engine that should build its children. The
    // extension leads osgDB to the reader for such tiles.
    lod->setFileName(TilePagedLOD::kSubTiles, "0/0/0." + std::to_string(engine) + ".osgearth_engine_kq_tile");
    // Both ranges cover every distance, so the children are asked for as soon as the node is
    // drawn, whatever the camera's range.
    lod->setRange(TilePagedLOD::kTile, 0.0f, FLT_MAX);
    lod->setRange(TilePagedLOD::kSubTiles, 0.0f, FLT_MAX);
    lod->setCenter(tile->getBound().center());
    const osg::ref_ptr<osg::Group> scene = new osg::Group;
    // setSceneData replaces the whole scene, so the map node has to move into the new group along
    // with the lod.
    scene->addChild(&viewer.mapNode());
    scene->addChild(lod);
    viewer.setSceneData(scene);
    viewer.lookAt(kMiddle, kOverviewRange);
    EXPECT_EQ(lod->getNumChildren(), 2u);

    osg::NodeList expired;
    // The largest time and frame make anything loaded count as long expired. Just one child goes,
    // the loaded group, while the tile added by hand stays.
    EXPECT_TRUE(lod->removeExpiredChildren(DBL_MAX, UINT_MAX, expired));
    EXPECT_EQ(expired.size(), 1u);
    scene->removeChild(lod);
    // One more frame without the lod, so that nothing left from drawing the previous one still
    // refers to it when the last reference here is dropped.
    viewer.frame();
    const osg::observer_ptr<TilePagedLOD> gone = lod;
    lod = nullptr;
    EXPECT_FALSE(gone.valid());
}

TEST_F(Paging, GivesUpLoadsOutOfViewAndTakesThemUpAgain)
{
    const Source slow = relief([](double, double) { return 0.0f; }, 4);
    addElevation(*map, slow);
    MapViewer viewer(nodeOf(map), 64, 64);
    // Making the node has already requested the root tiles. Any request beyond this count comes
    // from paging.
    const std::size_t ofRoots = slow->requests().size();
    slow->setBehaviour(ScriptedSource::HOLD);
    viewer.aimAt(kSpot, 1000);
    ASSERT_TRUE(drawUntil(viewer, [&] { return slow->requests().size() > ofRoots; }));

    viewer.lookAt({13000, 13000, 1e6}, 1000, 0); // Settles only when the held load has been cancelled.
    // Has to come before the camera returns, or the new load would be held as well and the view
    // would never settle.
    slow->setBehaviour(ScriptedSource::ANSWER);
    viewer.lookAt(kSpot, 1000);
    // Reaching the finest level shows that a cancelled load is not taken for a failed or finished
    // one.
    EXPECT_EQ(deepestLevelIn(viewer.mapNode()), 4u);
}

TEST_F(Paging, LeavesOutTilesBeyondTheHorizonUnlessToldNot)
{
    map = new Map;
    addImage(*map, paint(kGreen, 9));
    for (const bool clusterCulling : {true, false}) {
        MapViewer viewer(nodeOf(map, {{"cluster_culling", clusterCulling ? "true" : "false"}}), 64, 64);
        viewer.lookAt({0, 0, 0}, 1e5, -10);
        // Draws a frame, then counts the paged nodes whose last cull traversal was in that very
        // frame. Nodes that were culled keep an older frame number.
        const auto culledNodes = [&] {
            viewer.frame();
            const std::vector<TilePagedLOD*> nodes = findAll<TilePagedLOD>(viewer.mapNode());
            return std::count_if(nodes.begin(), nodes.end(), [&](const TilePagedLOD* node) {
                return node->getFrameNumberOfLastTraversal() == viewer.getFrameStamp()->getFrameNumber();
            });
        };
        const osg::ref_ptr<osg::Image> withHorizon = viewer.picture();
        const auto seen = culledNodes();

        // The ground beyond the horizon lies in view, behind the near ground.
        osg::Camera& camera = *viewer.getCamera();
        // Switches cluster culling off for the camera, whatever the tiles carry. If they were
        // culled by the horizon, more nodes are now visited; if the option was off, the count
        // stays.
        camera.setCullingMode(camera.getCullingMode() & ~osg::CullSettings::CLUSTER_CULLING);
        if (clusterCulling)
            EXPECT_GT(culledNodes(), seen);
        else
            EXPECT_EQ(culledNodes(), seen);
        // The extra tiles must not change a pixel: whatever the horizon test left out was hidden
        // anyway.
        EXPECT_EQ(support::countDifferentPixels(*withHorizon, *viewer.picture()), 0);
    }
}

TEST_F(Paging, RestsWhileAServerIsDownAndLoadsOnceItIsBack)
{
    const std::unique_ptr<MapViewer> outage = viewDuringOutage(3);
    MapViewer& viewer = *outage;
    server->setBehaviour(ScriptedSource::ANSWER);
    // Failed tiles rest before they are tried again. The jump has to outlast that rest, or
    // settling would find nothing to load.
    viewer.skipSeconds(10);
    viewer.settle();
    EXPECT_EQ(deepestLevelIn(viewer.mapNode()), 5u);
    EXPECT_THAT(viewer.colorAt(kSpot), Shows(kGreen));
}

TEST_F(Paging, BuildsTilesAgainThatLackedALayerOnceItsServerIsBack)
{
    const std::unique_ptr<MapViewer> outage = viewDuringOutage(5);
    MapViewer& viewer = *outage;

    // While the server stays down, the group nearest the root is tried again after each rest, and nothing
    // changes in the scene.
    const std::vector<TileNode*> partial = findAll<TileNode>(viewer.mapNode());
    const auto triesOfRootGroup = [&] {
        const std::vector<TileKey> keys = server->requests();
        return std::count_if(keys.begin(), keys.end(), [](const TileKey& key) { return key.getLOD() == 1; });
    };
    constexpr int kRests = 3;
    const auto triedBefore = triesOfRootGroup();
    for (int rest = 0; rest < kRests; ++rest) {
        // Half a second more than the rest, so that each round is clearly past it and allows one
        // more try.
        viewer.skipSeconds(TilePagedLOD::MyProgressCallback::kSecondsBeforeRetry + 0.5);
        viewer.settle();
    }
    EXPECT_GT(triesOfRootGroup(), triedBefore);
    // Three rests allow at most 12 further requests at level 1. More would mean that tiles are
    // retried without resting.
    EXPECT_LE(triesOfRootGroup(), triedBefore + 4 * kRests) << "four tiles, once a rest";
    // Compares pointers, so even replacing a tile with an equal one would show.
    EXPECT_EQ(findAll<TileNode>(viewer.mapNode()), partial);

    server->setBehaviour(ScriptedSource::ANSWER);
    viewer.skipSeconds(TilePagedLOD::MyProgressCallback::kSecondsBeforeRetry + 0.5);
    const auto finest = [&] {
        const std::vector<TileNode*> tiles = findAll<TileNode>(viewer.mapNode());
        return std::count_if(tiles.begin(), tiles.end(),
                             [](auto* tile) { return tile->getKey().getLOD() == 5; });
    };
    const auto finestBefore = finest();
    // Looks at every picture on the way, not just the last. The new tiles have to replace the old
    // in one step, with no hole and no drop in the number of level 5 tiles. colorAt does the
    // drawing here.
    EXPECT_TRUE(support::waitUntil([&] {
        const osg::Vec4ub colour = viewer.colorAt(kSpot);
        EXPECT_THAT(colour, testing::AnyOf(Shows(kRed), Shows(kGreen))) << "a hole";
        EXPECT_EQ(finest(), finestBefore) << "a coarser tile in between";
        return testing::Value(colour, Shows(kGreen));
    }));
    viewer.settle();
    for (const TileNode* tile : findAll<TileNode>(viewer.mapNode()))
        EXPECT_FALSE(tile->isPartial()) << tile->getKey().str();
}

TEST_F(Paging, UpdatesTilesInPlaceWhenIncremental)
{
    // Atomic because the source's function reads it on the threads that load tiles.
    std::atomic<float> height = 10.0f;
    addImage(*map, paint(kRed, 4));
    addElevation(*map, relief([&](double, double) { return height.load(); }, 4));
    MapViewer viewer(nodeOf(map, {{"incremental_update", "true"}, {"max_lod", "4"}}), 64, 64);
    viewer.lookAt(kSpot, 8000);

    // Only the root tiles get this layer's data, so it has to be handed down to those in view.
    addImage(*map, paint(kGreen, 1));
    // Right after the change the old tiles are still in place and still red: an incremental update
    // does not tear down the scene first.
    EXPECT_EQ(deepestLevelIn(viewer.mapNode()), 4u);
    EXPECT_THAT(viewer.colorAt(kSpot), Shows(kRed));
    viewer.settle();
    EXPECT_THAT(viewer.colorAt(kSpot), Shows(kGreen));

    // Changed before the invalidation, or a tile built again in between would keep the old height
    // and count as up to date.
    height = 50.0f;
    engineOf(viewer.mapNode()).invalidateRegion(flatExtent(2900, 2900, 3100, 3100), 0, 99);
    viewer.settle();
    EXPECT_NEAR(*viewer.terrainHeightAt(kSpot.x(), kSpot.y()), 50.0, 0.01);
    // Lies outside the region and in another fine tile. It keeps 10 although the source would now
    // say 50, so only tiles touching the region were built again.
    EXPECT_NEAR(*viewer.terrainHeightAt(4500, 3000), 10.0, 0.01);
    expectLiveTilesToBeThoseInTheScene(viewer.mapNode());
}

TEST_F(Paging, InvalidatesARegionAcrossTheAntimeridianAndWarnsOfOneWithoutAPlaceInTheMap)
{
    map = new Map;
    addImage(*map, paint(kRed, 9));
    const osg::ref_ptr<MapNode> node = nodeOf(map, {{"incremental_update", "true"}});
    const auto dirtyTiles = [&] {
        std::vector<std::string> keys;
        for (const TileNode* tile : findAll<TileNode>(*node))
            if (tile->isDirty())
                keys.push_back(tile->getKey().str());
        return keys;
    };
    const support::CapturedLog log;
    engineOf(*node).invalidateRegion({SpatialReference::wgs84(), 170, -10, -170, 10}, 0, 99);
    // Level 1 tiles are 90 degrees wide. Longitudes 170 to 180 fall in column 3 and -180 to -170
    // in column 0, and the equator splits the region between rows 0 and 1. No frame is drawn, so
    // the tiles stay dirty and can be counted.
    EXPECT_THAT(dirtyTiles(), testing::UnorderedElementsAre("1/0/0", "1/0/1", "1/3/0", "1/3/1"));
    EXPECT_THAT(log.warnings(), testing::IsEmpty());

    // This extent runs backwards in x, from 10 to -10. It has to cause exactly one warning, which
    // names it.
    engineOf(*node).invalidateRegion(flatExtent(10, 0, -10, 10), 0, 99);
    EXPECT_THAT(log.warnings(),
                testing::ElementsAre(testing::HasSubstr("Ignored the region 10, 0 to -10, 10")));
}

TEST_F(Paging, SettlesToTheNewHeightsWhereverTheCameraWentMeanwhile)
{
    std::atomic<float> height;
    // The last of a group's four tiles at the finest level, so that all four have found their parent by then.
    std::atomic<bool> holding = false;
    // Of the four tiles 5/10/6, 5/11/6, 5/10/7 and 5/11/7, only the last is held.
    const auto isHeld = [](const TileKey& key) {
        return key.getLOD() == 5 && key.getTileX() % 2 == 1 && key.getTileY() % 2 == 1;
    };
    Source imagery;
    const auto invalidate = [&](MapViewer& viewer) {
        height = 50.0f;
        engineOf(viewer.mapNode()).invalidateRegion(flatExtent(0, 0, kSide, kSide), 0, 99);
    };
    const std::pair<const char*, std::function<void(MapViewer&)>> changes[] = {
        {"a layer added",
         [&](MapViewer&) { addElevation(*map, relief([](double, double) { return 50.0f; }, 1)); }},
        {"a region invalidated", invalidate},
        // The held load merges after the change, with heights that it took from the parent before.
        {"a region invalidated while a load is held", [&](MapViewer& viewer) {
             // Set before the camera moves, or the fine tiles might load before anything holds
             // them. The release comes after the invalidation, so that the load finishes with
             // outdated heights.
             holding = true;
             viewer.aimAt(kSpot, 300);
             EXPECT_TRUE(drawUntil(viewer, [&] {
                 const std::vector<TileKey> keys = imagery->requests();
                 return std::any_of(keys.begin(), keys.end(), isHeld);
             }));
             invalidate(viewer);
             holding = false;
         }}};
    // Heights here are either 10 or 50, so the minimum reveals even a single sample left from
    // before.
    const auto lowest = [](const osg::HeightField* field) {
        return *std::min_element(field->getHeightList().begin(), field->getHeightList().end());
    };
    // Each change gets its own map, sources and viewer, with the height back at 10.
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        height = 10.0f;
        map = flatMap();
        imagery = paint(kRed, 5);
        imagery->script = [&](const TileKey& key) {
            return holding && isHeld(key) ? ScriptedSource::HOLD : ScriptedSource::ANSWER;
        };
        addImage(*map, imagery);
        // Heights exist only for the root tiles, so finer ones have to take them from their
        // parents, which is how an outdated value could spread.
        addElevation(*map, relief([&](double, double) { return height.load(); }, 1));
        const Keys keys = {{"incremental_update", "true"}, {"max_lod", "5"}, {"normal_maps", "true"}};
        MapViewer viewer(nodeOf(map, keys), 64, 64);
        viewer.lookAt(kSpot, 6000);

        // The tiles that load on the way down take what their parents hold, which is then out of date.
        change(viewer);
        viewer.lookAt(kSpot, 300);
        viewer.settle();
        EXPECT_EQ(deepestLevelIn(viewer.mapNode()), 5u);
        EXPECT_NEAR(*viewer.terrainHeightAt(kSpot.x(), kSpot.y()), 50.0, 0.01);
        // Those out of view are built again once they come into view.
        for (const TileNode* tile : findAll<TileNode>(viewer.mapNode())) {
            // A tile may lag behind only while it is marked dirty. A clean one must have the new
            // heights in its elevation and in the heights for its normals.
            const TileModel& model = *tile->getTileModel();
            EXPECT_TRUE(tile->isDirty() ||
                        (lowest(model.elevationData.hf) == 50.0f && lowest(model.normalData.hf) == 50.0f))
                << tile->getKey().str();
        }
    }
}

/// The keys of the clean tiles whose own normal map differs from their eastern or southern neighbour's along
/// the edge that they share. The corner texels are left out: four tiles meet there.
std::vector<std::string> seamsOfNormalMaps(MapNode& node)
{
    std::map<TileKey, const osg::Image*> images;
    for (const TileNode* tile : findAll<TileNode>(node))
        if (!tile->isDirty() && tile->getNormalTexture() && !tile->getTileModel()->normalData.fallbackData)
            images[tile->getKey()] = tile->getNormalTexture()->getImage(0);
    std::vector<std::string> seams;
    for (const auto& [key, own] : images) {
        const auto east = images.find(key.createNeighborKey(1, 0));
        const auto south = images.find(key.createNeighborKey(0, 1));
        const int last = own->s() - 1;
        for (int k = 1; k < last; ++k) {
            // Image rows run from south to north, so row 0 of a tile meets the last row of its
            // southern neighbour. Using one index for both sides requires square images of equal
            // size.
            if ((east != images.end() && own->getColor(last, k) != east->second->getColor(0, k)) ||
                (south != images.end() && own->getColor(k, 0) != south->second->getColor(k, last))) {
                seams.push_back(key.str());
                break;
            }
        }
    }
    return seams;
}

TEST_F(Paging, KeepsTheEdgesOfNormalMapsSharedWhenTilesAreBuiltAgain)
{
    std::atomic<float> steepness = 1.0f;
    const Source heights = relief(
        [&](double x, double y) { return float(steepness * 300 * std::sin(x / 700) * std::cos(y / 900)); },
        5);
    addImage(*map, paint(kRed, 5));
    addElevation(*map, heights);
    const Keys keys = {{"incremental_update", "true"}, {"max_lod", "5"}, {"normal_maps", "true"}};
    MapViewer viewer(nodeOf(map, keys), 64, 64);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a region invalidated with new heights",
         [&] {
             steepness = 2.0f;
             engineOf(viewer.mapNode()).invalidateRegion(flatExtent(0, 0, kSide, kSide), 0, 99);
         }},
        {"an elevation layer added", [&] {
             addElevation(
                 *map,
                 relief([](double x, double y) { return float(200 * std::cos(x / 500 + y / 800)); }, 5));
         }}};
    // Settles with the first heights, so that each change meets finished tiles. The second change
    // then builds on the result of the first.
    viewer.lookAt({5000, 7000, 0}, 4000, -60);
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        viewer.settle();
        EXPECT_THAT(seamsOfNormalMaps(viewer.mapNode()), testing::IsEmpty());
        // Matching edges are not enough: if neighbours kept causing each other to be built again,
        // the requests would go on rising in these 100 frames.
        const std::size_t requested = heights->requests().size();
        for (int frame = 0; frame < 100; ++frame)
            viewer.frame();
        EXPECT_EQ(heights->requests().size(), requested) << "a settled view asks for nothing";
    }
}

TEST_F(Paging, RefinesFurtherOnceAFinerLayerIsAddedIncrementally)
{
    MapViewer viewer(nodeOf(map, {{"incremental_update", "true"}}), 64, 64);
    viewer.lookAt(kSpot, 1000);
    // Without any layer, the tiles stop at level 2. The new layer has to lift that limit for tiles
    // that are already in the scene.
    EXPECT_EQ(deepestLevelIn(viewer.mapNode()), 2u);
    addImage(*map, paint(kRed, 4));
    viewer.settle();
    EXPECT_EQ(deepestLevelIn(viewer.mapNode()), 4u);
}

/// Mostly for the sanitizers.
TEST_F(Paging, SurvivesChangesAndClosingWhileTilesLoadAndDraw)
{
    addImage(*map, paint(kRed, 6));
    const auto heights = addElevation(*map, relief([](double x, double) { return float(x / 100); }, 6));
    const support::CapturedLog log;
    for (const char* incremental : {"false", "true"}) {
        const Keys keys = {{"incremental_update", incremental},
                           {"normalize_edges", "true"},
                           {"normal_maps", "true"},
                           {"min_normal_map_lod", "6"}};
        MapViewer viewer(nodeOf(map, keys), 64, 64);
        // Drawing runs on its own thread beside the next frame's update, six pager threads load,
        // and the low target below makes tiles expire all the while.
        viewer.setThreadingModel(osgViewer::Viewer::DrawThreadPerContext);
        viewer.getDatabasePager()->setUpThreads(6, 0);
        viewer.getDatabasePager()->setTargetMaximumNumberOfPageLOD(10);

        osg::ref_ptr<ImageLayer> extra;
        for (int frame = 0; frame < 150; ++frame) {
            viewer.aimAt(kSpot + osg::Vec3d(frame * 30, 0, 0), 1500, -60);
            viewer.frame();
            // In each 30 frames a layer comes at 9 and goes at 19, and the heights are switched at
            // 24, while the camera moves 30 m a frame. Every change thus meets loads under way.
            if (frame % 30 == 9)
                extra = addImage(*map, paint(kGreen, 6), {{"shared", "true"}});
            if (frame % 30 == 19)
                map->removeImageLayer(extra);
            if (frame % 30 == 24)
                heights->setVisible(!heights->getVisible());
        }
        expectLiveTilesToBeThoseInTheScene(viewer.mapNode());
        // Drops the scene without settling, so that loads and drawing may still be busy with its
        // tiles.
        viewer.setSceneData(nullptr);
    }
    EXPECT_THAT(log.warnings(), testing::IsEmpty());
}

TEST_F(Paging, ALoadOutlastsItsMap)
{
    const Source slow = paint(kRed, 9);
    addImage(*map, slow);
    osg::ref_ptr<MapNode> node = nodeOf(map);
    const std::string file = "1/0/0." + std::to_string(engineOf(*node).getUID()) + ".osgearth_engine_kq_tile";
    const osg::observer_ptr<osg::Node> engine = node->getTerrainEngine();
    const std::size_t ofRoots = slow->requests().size();

    slow->setBehaviour(ScriptedSource::HOLD);
    // Reads the tile by its name as the pager would, but on a thread that the test can join.
    std::thread pager([&] { osgDB::Registry::instance()->readNode(file, nullptr); });
    // Waits until the load is inside the source and has taken what it needs from the engine. An
    // ASSERT would return with the thread unjoined, which ends the program.
    EXPECT_TRUE(support::waitUntil([&] { return slow->requests().size() > ofRoots; }));
    node = nullptr;
    map = nullptr;
    slow->setBehaviour(ScriptedSource::ANSWER);
    pager.join();
    // After the join the load's own references are gone too, so an engine still alive would have
    // been leaked.
    EXPECT_FALSE(engine.valid());
}

} // namespace
