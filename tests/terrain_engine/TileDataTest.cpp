/*
 * Builds single tiles by hand and checks the heights, colours, neighbours and normal maps they
 * get, and when they are marked dirty. What a tile's layers lack comes from its parent, which has
 * to be in the registry `live`, so the order in which a test adds tiles is part of the test.
 * modelOf makes a model without registering it, while addLiveTile registers a node as well. After
 * a change to the map, old tiles stay until the test adds their successors, which is how parents
 * and neighbours come to be out of date.
 */
#include "terrain_engine/TestMap.h"

#include <osg/Texture2DArray>

using namespace testmap;

namespace {

/// A model factory whose live tiles the test puts there itself.
struct TileData : testing::Test, TerrainEngineRequirements
{
    bool elevationTexturesRequired() const override { return false; }
    bool normalTexturesRequired() const override { return *options.normalMaps(); }
    bool parentTexturesRequired() const override { return false; }

    // Takes a new MapFrame at each call, so the model sees the map as it is now. The factory is
    // not made until the first call, by which time a test has set its options.
    osg::ref_ptr<TileModel> modelOf(unsigned lod, unsigned x, unsigned y,
                                    ProgressCallback* progress = nullptr)
    {
        if (!factory) {
            factory = new TileModelFactory(live, options, *this);
            factory->setNormalMapUnit(2);
        }
        return factory->createTileModel({lod, x, y, map->getProfile()}, MapFrame(map), true, progress);
    }

    // A second tile under the same key takes the first one's place, which serves the tests as a
    // rebuild. A child inherits while its model is made here, so its parent must be added before
    // it.
    osg::ref_ptr<TileNode> addLiveTile(unsigned lod, unsigned x, unsigned y)
    {
        const auto model = modelOf(lod, x, y);
        osg::ref_ptr<TileNode> tile = new TileNode(model->tileKey, model, {});
        live->add(*tile);
        return tile;
    }

    KQTerrainEngineOptions options;
    const osg::ref_ptr<Map> map = flatMap();
    const osg::ref_ptr<TileNodeRegistry> live = new TileNodeRegistry("live");
    osg::ref_ptr<TileModelFactory> factory;
};

// A tile at level 2 is 4000 m wide and its field has 17 columns, 250 m apart. Column 0 of tile
// 2/1/0 is at x = 4000 and so has the height 40.
float eastwardSlope(double x, double /*y*/)
{
    return float(x / 100);
}

TEST_F(TileData, InheritsFromTheLiveParentWhatTheLayersLack)
{
    const UID coarse = addImage(*map, paint(kRed, 1))->getUID();
    const UID fine = addImage(*map, paint(kGreen, 2))->getUID();
    addElevation(*map, relief(eastwardSlope, 1));

    const auto orphan = modelOf(2, 1, 0);
    EXPECT_EQ(orphan->getColorData(coarse), nullptr);
    EXPECT_EQ(orphan->getColorData(fine)->order, 0u);
    EXPECT_EQ(orphan->elevationData.hf->getHeight(0, 0), 0.0f);

    const auto parent = addLiveTile(1, 0, 0);
    // With its parent live, the tile has red again, as the very texture of the parent, and green
    // moves up from order 0 to 1. Green's own image at level 2 is enough to count as real data; at
    // level 3 both images and the heights have ended.
    const auto child = addLiveTile(2, 1, 0)->getTileModel();
    EXPECT_EQ(child->getColorData(coarse)->texture, parent->getTileModel()->getColorData(coarse)->texture);
    EXPECT_EQ(child->getColorData(fine)->order, 1u);
    EXPECT_FLOAT_EQ(child->elevationData.hf->getHeight(0, 0), 40.0f);
    EXPECT_TRUE(child->hasRealData());
    EXPECT_FALSE(modelOf(3, 2, 0)->hasRealData());
}

TEST_F(TileData, RootTilesFallBackOnAnAncestorsImage)
{
    options.firstLOD() = 2;
    const UID layer = addImage(*map, paint(kRed, 0))->getUID();
    // The one image is at level 0 and no parent is live to hand it down. With firstLOD at 2, a
    // tile at level 3 still gets it, with a locator over the whole map, but one at level 4 does
    // not.
    const auto root = modelOf(3, 1, 1);
    ASSERT_NE(root->getColorData(layer), nullptr);
    EXPECT_EQ(root->getColorData(layer)->locator->getDataExtent(), map->getProfile()->getExtent());
    EXPECT_FALSE(root->hasRealData());
    EXPECT_EQ(modelOf(4, 1, 1)->getColorData(layer), nullptr);
}

TEST_F(TileData, HasHeightsEvenWhenTheTileSizeIsTooSmallForAField)
{
    addElevation(*map, relief(eastwardSlope));
    for (const int tileSize : {0, 1}) {
        options.tileSize() = tileSize;
        // Makes modelOf build another factory for the new size. The last column is the tile's east
        // edge at 8000 m, hence 80, and reading row 1 needs a field of at least two rows.
        factory = nullptr;
        const auto field = modelOf(1, 0, 0)->elevationData.hf;
        EXPECT_FLOAT_EQ(field->getHeight(field->getNumColumns() - 1, 1), 80.0f) << tileSize;
    }
}

TEST_F(TileData, SmoothingFillsGapsFromTheParent)
{
    options.elevationSmoothing() = true;
    const Source source = relief(eastwardSlope);
    addElevation(*map, source, {{"max_level", "1"}});
    addLiveTile(1, 0, 0);
    // From here only the live parent still has the slope. The inset covers the eastern half of
    // tile 2/1/0: column 0, at 4000 m, lies outside it and takes the parent's 40, while column 14,
    // at 4000 + 14 * 250 = 7500 m, gets 500.
    map->removeElevationLayer(map->getElevationLayers()[0]);
    const Source inset = relief([](double, double) { return 500.0f; });
    inset->extent = flatExtent(6000, 12000, 8000, 16000);
    addElevation(*map, inset);

    const auto field = modelOf(2, 1, 0)->elevationData.hf;
    EXPECT_FLOAT_EQ(field->getHeight(0, 8), 40.0f);
    EXPECT_FLOAT_EQ(field->getHeight(14, 8), 500.0f);
}

TEST_F(TileData, RemembersHeightsButNotThoseOfAFailedOrCancelledLoad)
{
    const Source source = relief(eastwardSlope);
    addElevation(*map, source);
    addLiveTile(1, 0, 0);

    const osg::ref_ptr<ProgressCallback> progress = new ProgressCallback;
    source->setBehaviour(ScriptedSource::FAIL);
    // Neither this failed build nor the cancelled one may leave heights in the cache, or the later
    // builds of the same tile would be given them although the source answers again.
    EXPECT_FALSE(modelOf(2, 0, 0, progress)->hasRealData());
    source->setBehaviour(ScriptedSource::ANSWER);
    progress->reset();
    progress->cancel();
    EXPECT_FALSE(modelOf(2, 0, 0, progress)->hasRealData());

    progress->reset();
    const auto model = modelOf(2, 0, 0, progress);
    EXPECT_TRUE(model->hasRealData());
    EXPECT_EQ(modelOf(2, 0, 0, progress)->elevationData.hf, model->elevationData.hf);
    // Four builds have used this progress and only the last found its heights in the cache: 1 / 4
    // = 0.25.
    EXPECT_EQ(progress->stats().get("hfcache_hit_rate"), 0.25);

    // Beyond the layer's data, the heights are drawn on the parent's.
    addLiveTile(2, 0, 0);
    const auto drawn = modelOf(3, 0, 0);
    ASSERT_TRUE(drawn->elevationData.fallbackData);
    map->addModelLayer(new ModelLayer(ConfigOptions()));
    EXPECT_EQ(modelOf(3, 0, 0)->elevationData.hf, drawn->elevationData.hf) << "the heights are as they were";

    addElevation(*map, relief(eastwardSlope));
    EXPECT_NE(modelOf(2, 0, 0)->elevationData.hf, model->elevationData.hf) << "new heights";
}

TEST_F(TileData, TakesNoHeightsBackFromTheTimeItsParentWasOutOfDate)
{
    const auto flat = [](float height) { return relief([height](double, double) { return height; }, 1); };
    addElevation(*map, flat(10));
    addLiveTile(1, 0, 0);
    addElevation(*map, flat(50));
    // Both layers end at level 1, so the child can only take the heights of its parent, which
    // still has 10. Its revision stays behind the map's to show this. If the field were remembered
    // as current, the second build would get 10 again and not 50.
    const auto early = modelOf(2, 0, 0);
    EXPECT_EQ(early->elevationData.hf->getHeight(0, 0), 10.0f);
    EXPECT_LT(early->revision, MapFrame(map).getRevision());

    addLiveTile(1, 0, 0);
    const auto late = modelOf(2, 0, 0);
    EXPECT_EQ(late->elevationData.hf->getHeight(0, 0), 50.0f);
    EXPECT_EQ(late->revision, MapFrame(map).getRevision());
}

TEST_F(TileData, FetchesTheNeighboursWhoseParentsAreLive)
{
    options.normalizeEdges() = true;
    addElevation(*map, relief(eastwardSlope));
    addLiveTile(1, 0, 0);
    addLiveTile(1, 1, 0);
    // The eastern neighbour 2/2/1 belongs to the live tile 1/1/0 and ends at 12000 m, hence 120.
    // The southern one, 2/1/2, belongs to 1/0/1, which is not live, so it has no field.
    const auto model = modelOf(2, 1, 1);
    EXPECT_FLOAT_EQ(model->elevationData.neighbors.getNeighbor(1, 0)->getHeight(16, 0), 120.0f);
    EXPECT_EQ(model->elevationData.neighbors.getNeighbor(0, 1), nullptr);

    // A tile built beside a parent that is older than its own counts as current, so it takes nothing of it.
    addElevation(*map, relief([](double, double) { return 50.0f; }));
    addLiveTile(1, 0, 0);
    const auto beside = modelOf(2, 1, 1);
    EXPECT_EQ(beside->elevationData.neighbors.getNeighbor(1, 0), nullptr);
    EXPECT_EQ(beside->revision, MapFrame(map).getRevision());
    EXPECT_EQ(beside->heightsRevision, MapFrame(map).getHeightsRevision());
}

TEST_F(TileData, TakesTheNeighboursHeightsThatAreCurrentAndTheOthersOnceTheyAre)
{
    options.normalizeEdges() = true;
    live->setRevisioningEnabled(true);
    const auto syncRevision = [&] { live->setMapRevision(MapFrame(map).getRevision()); };
    std::atomic<float> steepness = 1.0f;
    addElevation(*map, relief([&](double x, double) { return float(steepness * x / 100); }));
    const auto eastOf = [](const TileModel& model) {
        return model.elevationData.neighbors.getNeighbor(1, 0);
    };

    // The rows run in turn on one map and their effects add up: the steepness is still 2 in the
    // last row. Two of the names are compared again below to choose what is expected, so they must
    // be changed in both places.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"an image layer added", [&] { addImage(*map, paint(kRed)); }},
        {"a model layer added", [&] { map->addModelLayer(new ModelLayer(ConfigOptions())); }},
        {"a region invalidated",
         [&] {
             steepness = 2.0f;
             live->setDirty(flatExtent(0, 0, kSide, kSide), 0, 99);
         }},
        {"an elevation layer added", [&] { addElevation(*map, relief(eastwardSlope)); }}};
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        syncRevision();
        addLiveTile(1, 0, 0);
        addLiveTile(1, 1, 0);
        change();
        syncRevision();
        // Its own parent is built again, and that of its eastern neighbour is not yet.
        addLiveTile(1, 0, 0);
        const osg::ref_ptr<TileNode> tile = addLiveTile(2, 1, 1);
        // Made now but registered only after the eastern parent is replaced, like a tile that is
        // still loading when its neighbour's parent arrives.
        const auto builtMeanwhile = modelOf(2, 1, 1);
        EXPECT_EQ(tile->getTileModel()->revision, MapFrame(map).getRevision());
        // A change that leaves the heights alone leaves every field.
        const bool heightsChanged =
            std::string(name) == "a region invalidated" || std::string(name) == "an elevation layer added";
        EXPECT_EQ(eastOf(*tile->getTileModel()) == nullptr, heightsChanged);
        EXPECT_FALSE(tile->isDirty());

        // Now the neighbour's new heights can be had, so a tile that went without them is marked
        // for another build. Its own data is current all the same, so it is dirty but not stale.
        addLiveTile(1, 1, 0);
        EXPECT_EQ(tile->isDirty(), heightsChanged) << "the edges are shaded as the neighbour's";
        EXPECT_FALSE(tile->hasStaleData());
        const osg::ref_ptr<TileNode> arrivedMeanwhile =
            new TileNode(builtMeanwhile->tileKey, builtMeanwhile, {});
        // This tile was not registered when the eastern parent came and could not be marked then,
        // so adding it has to reveal the missing neighbour.
        live->add(*arrivedMeanwhile);
        EXPECT_EQ(arrivedMeanwhile->isDirty(), heightsChanged);
        const osg::ref_ptr<TileNode> rebuilt = addLiveTile(2, 1, 1);
        ASSERT_NE(eastOf(*rebuilt->getTileModel()), nullptr);
        EXPECT_FLOAT_EQ(eastOf(*rebuilt->getTileModel())->getHeight(16, 0),
                        modelOf(2, 2, 1)->elevationData.hf->getHeight(16, 0));
        EXPECT_FALSE(rebuilt->isDirty());
    }
}

TEST_F(TileData, NormalMapsStartAtTheirLevelAndAreSharedBeyondTheData)
{
    options.normalMaps() = true;
    options.minNormalMapLOD() = 2;
    addElevation(*map, relief(eastwardSlope));
    EXPECT_EQ(addLiveTile(1, 0, 0)->getNormalTexture()->getImage(0)->s(), 3);
    const auto real = addLiveTile(2, 0, 0), beyond = addLiveTile(3, 1, 0);
    EXPECT_EQ(real->getNormalTexture()->getImage(0)->s(), 257);
    EXPECT_EQ(beyond->getNormalTexture(), real->getNormalTexture());

    // Tile 3/1/0 is the north-eastern quarter of 2/0/0. Its corner falls on the centre of the last
    // texel, (256 + 0.5) / 257, and its southern edge on that of the middle one, (128 + 0.5) / 257
    // = 0.5.
    const osg::Vec3 northEast = osg::Vec3(1, 1, 0) * *beyond->getNormalTexMatrix();
    EXPECT_FLOAT_EQ(northEast.x(), 256.5f / 257);
    EXPECT_FLOAT_EQ((osg::Vec3() * *beyond->getNormalTexMatrix()).y(), 0.5f);
}

TEST_F(TileData, NeighboursShareTheEdgesOfTheirNormalMapsWhicheverComesFirstAndWhenReplaced)
{
    options.normalMaps() = true;
    // Creases along the tiles' edges, so that the two sides disagree there.
    std::atomic<double> steepness = 1.0;
    addElevation(*map, relief([&](double x, double y) {
        return float(steepness * (std::abs(x - 8000) + std::abs(y - 8000)));
    }));
    const auto texel = [](const osg::ref_ptr<TileNode>& tile, int s, int t) {
        return tile->getNormalTexture()->getImage(0)->getColor(s, t);
    };
    // The eastern tile comes before `own` and the southern one after it, which covers both orders.
    // Column 256 is the east edge and row 0 the south edge. The texels one step further in must
    // differ, or equal edges would prove nothing.
    const auto east = addLiveTile(1, 1, 0), own = addLiveTile(1, 0, 0), south = addLiveTile(1, 0, 1);

    EXPECT_EQ(texel(own, 256, 100), texel(east, 0, 100));
    EXPECT_NE(texel(own, 255, 100), texel(east, 0, 100));
    EXPECT_EQ(texel(own, 100, 0), texel(south, 100, 256));
    EXPECT_NE(texel(own, 100, 1), texel(south, 100, 256));

    // New heights, and the neighbours are built again, one after the other as in a group.
    steepness = -2.0;
    live->setDirty(flatExtent(0, 0, kSide, kSide), 0, 99);
    const auto newEast = addLiveTile(1, 1, 0), newSouth = addLiveTile(1, 0, 1);
    EXPECT_NE(texel(newEast, 0, 100), texel(east, 0, 100));
    // `own` has not been built again, yet its edge texels must follow the new neighbours.
    EXPECT_EQ(texel(own, 256, 100), texel(newEast, 0, 100));
    EXPECT_EQ(texel(own, 100, 0), texel(newSouth, 100, 256));

    // The four meet at a corner, which is the south-eastern tile's, whatever the order.
    const osg::Vec4 corner = texel(addLiveTile(1, 1, 1), 0, 256);
    // The three texels are all the point (8000, 8000): the south-eastern corner of `own`, the
    // south-western of the eastern tile and the north-eastern of the southern one.
    EXPECT_EQ(texel(own, 256, 0), corner);
    EXPECT_EQ(texel(newEast, 0, 0), corner);
    EXPECT_EQ(texel(newSouth, 256, 256), corner);
}

TEST_F(TileData, TheRegistryRemovesOnlyTheVeryTileAndDirtiesOnlyThoseNamed)
{
    const auto replaced = addLiveTile(1, 0, 0), tile = addLiveTile(1, 0, 0);
    EXPECT_FALSE(live->remove(*replaced));
    EXPECT_EQ(live->get(tile->getKey()), tile);

    const auto elsewhere = addLiveTile(1, 1, 0), deeper = addLiveTile(2, 0, 0);
    // The region lies within both 1/0/0 and 2/0/0, but the levels stop at 1, which spares the
    // deeper tile. Tile 1/1/0 starts at x = 8000, outside the region.
    live->setDirty(flatExtent(100, 15000, 200, 15100), 0, 1);
    EXPECT_TRUE(tile->isDirty());
    EXPECT_FALSE(elsewhere->isDirty() || deeper->isDirty());
}

TEST(ColorData, SuitsTheTextureToTheImageAndTheLayer)
{
    const auto textureOf = [](int size, int depth, const Keys& keys) {
        const osg::ref_ptr<osg::Image> image = new osg::Image;
        image->allocateImage(size, size, depth, GL_RGB, GL_UNSIGNED_BYTE);
        return TileModel::ColorData(paint(kRed)->createImageLayer(optionsOf(keys)), 0, image, nullptr, false)
            .texture;
    };
    constexpr auto kMin = osg::Texture::MIN_FILTER;
    // A side of 16 is a power of two and gets mipmaps, 17 is not and gets none. The values of a
    // coverage must not be blended, hence NEAREST.
    EXPECT_EQ(textureOf(16, 1, {})->getFilter(kMin), osg::Texture::LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(textureOf(17, 1, {})->getFilter(kMin), osg::Texture::LINEAR);
    EXPECT_EQ(textureOf(17, 1, {{"coverage", "true"}})->getFilter(kMin), osg::Texture::NEAREST);
    EXPECT_EQ(dynamic_cast<osg::Texture2DArray&>(*textureOf(16, 4, {})).getNumImages(), 4u);
}

} // namespace
