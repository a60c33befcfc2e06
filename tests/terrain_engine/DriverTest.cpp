/*
 * Calls the tile driver directly with file names and checks the kind of answer, then tests
 * options, rebuilding and lone tiles. In the driver tests, fileOf() builds a name that carries the
 * engine's UID, and answerTo() loads it and reduces the result to a few words. The node has to be
 * alive when fileOf() runs, since the UID comes from its engine.
 */
#include "support/CapturedLog.h"
#include "terrain_engine/FileLocationCallback.h"
#include "terrain_engine/KQTerrainEngineDriver.h"
#include "terrain_engine/TestMap.h"
#include "terrain_engine/TilePagedLOD.h"

#include <osg/ComputeBoundsVisitor>

using namespace testmap;
using testing::ContainsRegex;
using testing::HasSubstr;

namespace {

struct Driver : testing::Test
{
    // Runs after the members are set up, so the layer joins a map that node already shows.
    Driver() { addImage(*map, source); }

    std::string fileOf(const std::string& key, const std::string& extension = "osgearth_engine_kq_tile") const
    {
        return key + '.' + std::to_string(engineOf(*node).getUID()) + '.' + extension;
    }

    std::string answerTo(const std::string& file, ProgressCallback* progress = nullptr) const
    {
        const osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
        options->setUserData(progress);
        osgDB::ReaderWriter::ReadResult result = driver->readNode(file, options);
        if (!result.validNode())
            return result.notHandled() ? "not handled" : result.notFound() ? "not found" : "error";
        // Has to come before the search for LODs, which would describe an invalid tile as if it
        // were a real one.
        if (dynamic_cast<InvalidTileNode*>(result.getNode()))
            return "invalid";
        return findAll<TilePagedLOD>(*result.getNode()).empty() ? "bare tiles" : "paged tiles";
    }

    void profileAt(const char* level)
    {
        // Set only while the driver is constructed, so the level has to be read there, and later
        // drivers do not inherit it.
        setenv("OSGEARTH_MP_PROFILE", level, true);
        driver = new KQTerrainEngineDriver;
        unsetenv("OSGEARTH_MP_PROFILE");
    }

    const Source source = paint(kRed, 3);
    const osg::ref_ptr<Map> map = flatMap();
    osg::ref_ptr<MapNode> node = nodeOf(map);
    osg::ref_ptr<KQTerrainEngineDriver> driver = new KQTerrainEngineDriver;
};

TEST_F(Driver, AnswersEachKindOfName)
{
    // Level 2 has columns 0 to 3, so 4 and -1 are off the map. 4294967298 is 2^32 + 2, which would
    // pass as level 2 if it were cut to 32 bits.
    const std::pair<std::string, const char*> cases[] = {
        {fileOf("2/1/3"), "paged tiles"},
        {"server:" + fileOf("2/1/3"), "paged tiles"},
        {fileOf("2/1/3", "osgearth_engine_kq_standalone_tile"), "bare tiles"},
        {fileOf("3/1/3"), "invalid"},
        {fileOf("2/1/3", "OSGEARTH_ENGINE_KQ_TILE"), "invalid"},
        {fileOf("2/1/3", "osgb"), "not handled"},
        {fileOf("2/4/0"), "not found"},
        {fileOf("2/-1/0"), "not found"},
        {fileOf("99/0/0"), "not found"},
        {fileOf("4294967298/0/0"), "not found"},
        {fileOf("2/1"), "not found"},
        {"2/1/3.999999.osgearth_engine_kq_tile", "not found"},
        {".osgearth_engine_kq", "not found"}};
    for (const auto& [file, answer] : cases)
        EXPECT_EQ(answerTo(file), answer) << file;

    const std::string ofFormerEngine = fileOf("2/1/3");
    node = nullptr;
    EXPECT_EQ(answerTo(ofFormerEngine), "not found");
}

TEST_F(Driver, BuildsTilesWithoutDataOnlyDownToTheRequiredLevel)
{
    node = nodeOf(map, {{"min_lod", "4"}, {"max_lod", "5"}});
    EXPECT_EQ(answerTo(fileOf("4/0/0")), "bare tiles");
    EXPECT_EQ(answerTo(fileOf("5/0/0")), "invalid");
    // The source has data at level 0 alone, yet the layer's min_level of 5 takes the same name
    // from invalid to built.
    addImage(*map, paint(kRed, 0), {{"min_level", "5"}});
    EXPECT_EQ(answerTo(fileOf("5/0/0")), "bare tiles");
}

TEST_F(Driver, NeverEndsRefinementOverALoadThatWasCancelledOrFailed)
{
    const osg::ref_ptr<ProgressCallback> progress = new ProgressCallback;
    const Source unreliable = paint(kRed, 9);
    // Empty at first, so requests made while the layer is being added get ordinary answers.
    std::function<ScriptedSource::Behaviour()> mishap;
    unreliable->script = [&](const TileKey&) { return mishap ? mishap() : ScriptedSource::ANSWER; };
    addImage(*map, unreliable);

    const support::CapturedLog log;
    const decltype(mishap) mishaps[] = {[&] { return progress->cancel(), ScriptedSource::EMPTY; },
                                        [] { return ScriptedSource::FAIL; },
                                        []() -> ScriptedSource::Behaviour { throw std::bad_alloc(); }};
    for (const auto& next : mishaps) {
        mishap = next;
        progress->reset();
        // "invalid" would say that there is nothing finer here, but the source has data down to
        // level 9 that a later try could still fetch.
        EXPECT_EQ(answerTo(fileOf("5/0/0"), progress), "not found");
    }
    // A load that throws must take its activity off the list too.
    EXPECT_THAT(Registry::instance()->getActivities(), testing::IsEmpty());
}

TEST_F(Driver, SendsOnlyLoadsThatNeedTheNetworkToTheRemoteThreads)
{
    const osg::ref_ptr<FileLocationCallback> callback = new FileLocationCallback;
    EXPECT_EQ(callback->fileLocation(fileOf("1/0/0"), nullptr), FileLocationCallback::LOCAL_FILE);
    EXPECT_EQ(callback->fileLocation("nonsense", nullptr), FileLocationCallback::REMOTE_FILE);
    const Source server = paint(kRed);
    server->remote = true;
    addImage(*map, server);
    // The name that was local above now needs the network, because one layer of the map is remote.
    EXPECT_EQ(callback->fileLocation(fileOf("1/0/0"), nullptr), FileLocationCallback::REMOTE_FILE);
}

TEST_F(Driver, ProfilesLoadsAsTheEnvironmentAsks)
{
    const auto logOfLoads = [&](const char* level, int loads) {
        profileAt(level);
        // Starts after the driver is made, so the text holds nothing logged during construction.
        const support::CapturedLog log;
        while (loads-- > 0)
            answerTo(fileOf("3/0/0"));
        return log.text();
    };
    EXPECT_EQ(logOfLoads("abc", 1), "");
    EXPECT_THAT(logOfLoads(" 0x1 ", 1),
                testing::AllOf(HasSubstr("tile: 3/0/0."), HasSubstr("hfcache_try_count = 4\n"),
                               ContainsRegex("tile_load_time = [0-9.]+ms \\(100%\\)")));
    // An average stays at -1 until its window is full, and 63 loads do not fill the smallest.
    EXPECT_THAT(logOfLoads("2", 63), testing::EndsWith("(64): -1ms; (256): -1ms; (1024): -1ms; \n"));
    // The count outlives the driver: this load makes 63 + 1 = 64, although profileAt() has made a
    // new one. The order of these two checks therefore matters.
    EXPECT_THAT(logOfLoads("2", 1), ContainsRegex("\\(64\\): [0-9.]+ms; \\(256\\): -1ms"));
}

TEST(Options, SurviveBeingWrittenAndPassedAsTheirBase)
{
    const Keys keys = {{"skirt_ratio", "0.25"},        {"quick_release_gl_objects", "false"},
                       {"normalize_edges", "true"},    {"range_mode", "PIXEL_SIZE_ON_SCREEN"},
                       {"tile_pixel_size", "100"},     {"color", "#ff800040"},
                       {"incremental_update", "true"}, {"elevation_smoothing", "true"},
                       {"normal_maps", "true"},        {"adaptive_polar_range_factor", "true"}};
    KQTerrainEngineOptions options;
    EXPECT_EQ(options.getConfig().children().size(), 1u) << "only the driver";
    // Going through TerrainOptions drops the derived type, so the values survive only if the base
    // carries them in its config.
    options.merge(TerrainOptions(KQTerrainEngineOptions(optionsOf(keys))));
    for (const auto& [key, value] : keys)
        EXPECT_EQ(options.getConfig().value(key), value);

    options.skirtRatio() = 0.5f;
    EXPECT_EQ(*KQTerrainEngineOptions(TerrainOptions(options)).skirtRatio(), 0.5f);
}

TEST(Engine, StartsAtTheFirstLevelUnlessThatTakesTooManyTiles)
{
    // Level 2 of the globe has 8 by 4 = 32 keys, and each brings four tiles.
    EXPECT_EQ(findAll<TileNode>(*nodeOf(new Map, {{"first_lod", "2"}})).size(), 32u * 4);

    // Level 6 of the globe has 8192 keys, and level 5 2048.
    const support::CapturedLog log;
    EXPECT_EQ(findAll<TileNode>(*nodeOf(new Map, {{"first_lod", "6"}, {"tile_size", "2"}})).size(),
              2048u * 4);
    EXPECT_THAT(log.warnings(),
                testing::ElementsAre(HasSubstr("first_lod of 6 needs more than 2048 root keys; "
                                               "starting at level 5")));
}

TEST(Engine, RebuildsOnceForABatchOrAShownLayerAndOutlivesNoMap)
{
    const osg::ref_ptr<Map> map = flatMap();
    const Source source = paint(kRed);
    addImage(*map, source);
    osg::ref_ptr<MapNode> node = nodeOf(map);
    const std::size_t requestsPerBuild = source->requests().size();

    map->beginUpdate();
    addImage(*map, paint(kGreen));
    const auto heights = addElevation(*map, relief([](double, double) { return 5.0f; }));
    map->endUpdate();
    // Two layers were added, but the source was asked for just one more build, since the batch
    // counts as a single change.
    EXPECT_EQ(source->requests().size(), 2 * requestsPerBuild);
    heights->setVisible(false);
    EXPECT_EQ(source->requests().size(), 3 * requestsPerBuild);

    // The map lives on, and its next change must not set off a build for the engine that is gone.
    node = nullptr;
    heights->setVisible(true);
    EXPECT_EQ(source->requests().size(), 3 * requestsPerBuild);
}

TEST(Engine, MakesALoneTileFromTheNearestHeights)
{
    const osg::ref_ptr<Map> map = flatMap();
    // Skirts hang below the surface and would pull zMin under 80.
    const osg::ref_ptr<MapNode> node = nodeOf(map, {{"skirt_ratio", "0"}});
    const TileKey key(4, 8, 0, map->getProfile());
    EXPECT_TRUE(engineOf(*node).createTile(key));

    // Heights exist down to level 1, so the tile at level 4 has to take them from an ancestor.
    // Column 8 of 16 spans 8000 to 9000 east, which gives 80 to 90.
    const auto layer = addElevation(*map, relief([](double x, double) { return float(x / 100); }, 1));
    osg::ComputeBoundsVisitor bounds;
    engineOf(*node).createTile(key)->accept(bounds);
    EXPECT_FLOAT_EQ(bounds.getBoundingBox().zMin(), 80.0f);
    EXPECT_FLOAT_EQ(bounds.getBoundingBox().zMax(), 90.0f);

    layer->setVisible(false);
    // A hidden layer differs from none at all: the map without elevation gave a tile above.
    EXPECT_FALSE(engineOf(*node).createTile(key));
}

} // namespace
