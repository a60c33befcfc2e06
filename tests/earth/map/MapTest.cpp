/*
 * Checks that a map reports its changes to callbacks and that frames see those changes only when
 * they sync. The MapTest fixture gives each test a new map with a Recorder attached, so that a
 * test can change the map and compare the recorded actions with an exact list. A MapFrame is a
 * snapshot: it keeps the layers it last saw until sync() catches up with the map's revision.
 */
#include "earth/map/MapFrame.h"
#include "support/ScriptedSource.h"

#include <gmock/gmock.h>

#include <thread>

using namespace osgEarth;
using testing::ElementsAre;
using Change = MapModelChange;

namespace {

osg::ref_ptr<ImageLayer> imageLayer(unsigned minLevel = 0, bool enabled = true, bool remote = false)
{
    ImageLayerOptions options;
    options.minLevel() = minLevel;
    options.enabled() = enabled;
    const osg::ref_ptr<support::ScriptedSource> source = new support::ScriptedSource;
    source->remote = remote;
    return source->createImageLayer(options);
}

struct Recorder : MapCallback
{
    void onMapModelChanged(const Change& change) override
    {
        actions.push_back(change.action);
        last = change;
    }

    std::vector<Change::ActionType> actions;
    Change last{};
};

class MapTest : public testing::Test
{
protected:
    // The member initialisers have run by now, so the recorder exists although it is declared
    // further down.
    MapTest() { map->addMapCallback(recorder); }

    osg::ref_ptr<Map> map = new Map;
    const osg::ref_ptr<Recorder> recorder = new Recorder;
    const TileKey key{2, 1, 1, Profile::globalGeodetic()};
};

} // namespace

TEST_F(MapTest, ReportsEachRealChangeAndNoOther)
{
    const auto a = imageLayer(), b = imageLayer(), c = imageLayer();
    map->beginUpdate();
    map->beginUpdate();
    // The second a and the null layer must be ignored, so three additions are reported.
    for (ImageLayer* layer : {a, b, c, a, {}})
        map->addImageLayer(layer);
    map->endUpdate();
    map->removeImageLayer(b);
    map->removeImageLayer(b);
    map->endUpdate();
    // With b gone the list is a, c. Moving b does nothing, and 99 is brought down to the last
    // index, so a goes from 0 to 1.
    map->moveImageLayer(b, 0);
    map->moveImageLayer(a, 99);

    EXPECT_THAT(recorder->actions,
                ElementsAre(Change::BEGIN_BATCH_UPDATE, Change::ADD_IMAGE_LAYER, Change::ADD_IMAGE_LAYER,
                            Change::ADD_IMAGE_LAYER, Change::REMOVE_IMAGE_LAYER, Change::END_BATCH_UPDATE,
                            Change::MOVE_IMAGE_LAYER));
    EXPECT_EQ(std::pair(recorder->last.firstIndex, recorder->last.secondIndex), std::pair(0u, 1u));
    EXPECT_THAT(map->getImageLayers(), ElementsAre(c, a));
}

TEST_F(MapTest, AFrameHoldsStillUntilItSyncsAndOutlivesItsMap)
{
    MapFrame frame(map);
    map->addImageLayer(imageLayer());
    MapFrame stale = frame;
    EXPECT_TRUE(frame.needsSync());
    EXPECT_TRUE(frame.imageLayers().empty());

    EXPECT_TRUE(frame.sync());
    EXPECT_FALSE(frame.sync());
    EXPECT_GT(frame.getRevision(), stale.getRevision());

    map = nullptr;
    // A frame does not keep its map alive. This one is a layer behind, but without the map there
    // is nothing left to sync with.
    EXPECT_FALSE(stale.needsSync());
    EXPECT_FALSE(stale.sync());
    EXPECT_EQ(frame.imageLayers().size(), 1u);
    EXPECT_EQ(frame.getProfile(), Profile::globalGeodetic());
    EXPECT_EQ(MapFrame().getProfile(), nullptr);
}

TEST_F(MapTest, HidingAnElevationLayerIsAChangeWhileItIsInTheMap)
{
    const osg::ref_ptr<support::ScriptedSource> source = new support::ScriptedSource;
    source->height = [](double, double) { return 250.0f; };
    const osg::ref_ptr<ElevationLayer> layer = source->createElevationLayer();
    map->addElevationLayer(layer);
    MapFrame frame(map);
    const auto field = HeightFieldUtils::createReferenceHeightField(key.getExtent(), 3, 3);
    EXPECT_TRUE(frame.populateHeightField(*field, key, nullptr));
    EXPECT_EQ(field->getHeight(1, 1), 250.0f);

    layer->setVisible(false);
    EXPECT_TRUE(frame.sync());
    EXPECT_FALSE(frame.populateHeightField(*field, key, nullptr));

    map->removeElevationLayer(layer);
    // Once removed, the layer no longer concerns the map, so showing it again must add no action.
    layer->setVisible(true);
    EXPECT_THAT(recorder->actions, ElementsAre(Change::ADD_ELEVATION_LAYER, Change::TOGGLE_ELEVATION_LAYER,
                                               Change::REMOVE_ELEVATION_LAYER));
}

TEST_F(MapTest, OnlyEnabledLayersCountForTheLevelAndTheNetwork)
{
    map->addImageLayer(imageLayer(1));
    // Being disabled, it must not count with its minimum level of 9 or its need for the network.
    map->addImageLayer(imageLayer(9, /*enabled=*/false, /*remote=*/true));
    EXPECT_EQ(MapFrame(map).getHighestMinLevel(), 1u);
    EXPECT_TRUE(MapFrame(map).isCached(key));

    map->addImageLayer(imageLayer(0, /*enabled=*/true, /*remote=*/true));
    EXPECT_FALSE(MapFrame(map).isCached(key));
}

TEST_F(MapTest, AFrameOnAnotherThreadAlwaysMatchesItsRevision)
{
    constexpr std::size_t kLayers = 200;
    // The thread owns its frame, and the fixture keeps the map until join(). Each addition raises
    // the revision by one, so a frame that reads 37 above the first must hold 37 layers. A failed
    // assertion returns from the lambda, which lets join() finish.
    std::thread reader([frame = MapFrame(map)]() mutable {
        for (const Revision first = frame.getRevision(); frame.imageLayers().size() < kLayers;) {
            frame.sync();
            ASSERT_EQ(std::size_t(frame.getRevision() - first), frame.imageLayers().size());
        }
    });
    for (std::size_t i = 0; i < kLayers; ++i)
        map->addImageLayer(imageLayer());
    reader.join();
}
