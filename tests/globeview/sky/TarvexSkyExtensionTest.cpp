/*
 * Checks how the sky extension takes its options from a map file, reports bad values, writes the
 * options back, merges, clones and connects. Two tests load a whole map file, so the map node
 * creates and connects the extension, and they then inspect the result. The other two construct
 * the extension directly, which lets them choose the order of the calls.
 */
#include "globeview/sky/TarvexSkyExtension.h"

#include "earth/terrain/MapNode.h"
#include "support/CapturedLog.h"
#include "support/Files.h"

#include <gmock/gmock.h>
#include <osg/View>
#include <osgDB/ReadFile>

using namespace osgEarth;
using SimpleSky::TarvexSkyExtension;

TEST(TarvexSkyExtension, TakesItsKeysFromAMapFileAndWritesBackOnlyThose)
{
    const support::CapturedLog log;
    const support::TempFolder folder;
    folder.write("stars.csv", "Vega, 279.2, 38.8, 0.0\n");
    const auto node = osgDB::readRefNodeFile(folder.write("sky.earth", R"(
        <map><sky_tarvex driver="other" hours="6" exposure="5" star_file="stars.csv"/></map>)"));
    ASSERT_TRUE(node);
    ASSERT_EQ(MapNode::get(node)->getExtensions().size(), 1u);
    // Casting to a reference throws if the map file produced another type of extension, so the
    // test fails here instead of reading through a null pointer.
    const auto& sky = dynamic_cast<TarvexSkyExtension&>(*MapNode::get(node)->getExtensions().front());

    EXPECT_TRUE(sky.hours().isSetTo(6) && sky.exposure().isSetTo(5));
    // Neither key is in the file, so these are the defaults. They must not turn up among the
    // written keys below.
    EXPECT_TRUE(*sky.atmosphericLighting() && !*sky.allowWireframe());
    EXPECT_THAT(log.warnings(), testing::IsEmpty()) << "the star file lies beside the map file";

    std::map<std::string, std::string> written;
    const Config config = sky.getConfigOptions().getConfig();
    for (const Config& key : config.children())
        written[key.key()] = key.value();
    // The driver comes out as "tarvex" although the file says "other", and the star file keeps its
    // relative name.
    EXPECT_EQ(written,
              (std::map<std::string, std::string>{
                  {"driver", "tarvex"}, {"hours", "6"}, {"exposure", "5"}, {"star_file", "stars.csv"}}));
}

TEST(TarvexSkyExtension, WarnsOnceOfEachValueThatItCannotUse)
{
    const support::CapturedLog log;
    const support::TempFolder folder;
    const auto node = osgDB::readRefNodeFile(
        folder.write("sky.earth", R"(<map><sky_tarvex hours="99" exposure="bright" ambient="0.5"/></map>)"));
    ASSERT_TRUE(node);
    const auto& sky = dynamic_cast<TarvexSkyExtension&>(*MapNode::get(node)->getExtensions().front());

    // The map node has connected the extension, which has made the sky that draws from the same options.
    EXPECT_THAT(log.warnings(), testing::ElementsAre(testing::HasSubstr(R"(hours="99")"),
                                                     testing::HasSubstr(R"(exposure="bright")")));
    // One unusable value does not cost the map its other keys. The rejected hours are not written
    // back either.
    EXPECT_TRUE(sky.ambient().isSetTo(0.5f));
    EXPECT_EQ(sky.getConfigOptions().getConfig().child("hours").value(), "");
}

TEST(TarvexSkyExtension, MergesKeysAndIsClonedWithoutThem)
{
    const osg::ref_ptr<TarvexSkyExtension> sky = new TarvexSkyExtension;
    SimpleSky::SimpleSkyOptions other;
    other.ambient() = 0.5f;
    other.allowWireframe() = true;
    sky->merge(other);
    EXPECT_TRUE(sky->ambient().isSetTo(0.5f) && sky->allowWireframe().isSetTo(true));

    const osg::ref_ptr<TarvexSkyExtension> copy = osg::clone(sky.get());
    EXPECT_FALSE(copy->ambient().isSet());
    EXPECT_EQ(copy->getDriver(), "simple");
}

TEST(TarvexSkyExtension, ConnectsAViewOnlyAfterAMapNodeAndNeverMakesTwoSkies)
{
    const osg::ref_ptr<TarvexSkyExtension> sky = new TarvexSkyExtension;
    const osg::ref_ptr<osg::View> view = new osg::View;
    const osg::ref_ptr<MapNode> mapNode = new MapNode;
    const osg::Vec4 background = view->getCamera()->getClearColor();
    // A view that comes before the map node is refused and left untouched, down to its clear
    // colour.
    EXPECT_FALSE(sky->connect(view.get()));
    EXPECT_EQ(view->getCamera()->getClearColor(), background);

    EXPECT_TRUE(sky->connect(mapNode.get()) && sky->connect(mapNode.get()));
    // A second connection that made another sky would have chained its cull callback behind the
    // first. No nested callback means that there is just one.
    EXPECT_EQ(mapNode->getCullCallback()->getNestedCallback(), nullptr);
    EXPECT_TRUE(sky->connect(view.get()));
    EXPECT_EQ(view->getCamera()->getClearColor(), osg::Vec4(0, 0, 0, 1));
}
