/*
 * Builds mask layers from configurations and checks the rim they give, or the single warning that
 * explains why there is none. maskWith() wraps one feature setting in a mask called pit, and the
 * tests then ask for the boundary in a chosen spatial system and at a chosen vertical scale.
 */
#include "earth/map/ModelLayer.h"
#include "support/CapturedLog.h"
#include "support/Files.h"
#include "support/TileServer.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace osgEarth;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

Config maskWith(const std::string& featuresKey, const std::string& value)
{
    Config features("features");
    features.set(featuresKey, value);
    Config mask("mask");
    mask.set("name", "pit");
    mask.set("min_level", 8);
    mask.add(features);
    return mask;
}

} // namespace

TEST(MaskLayer, GivesTheRimOfAVectorFileInAnySystemWithScaledHeights)
{
    const support::TempFolder folder;
    Config model("model");
    model.add(maskWith("url", folder.write("pit.geojson", R"({"type": "MultiPolygon", "coordinates":
        [[[[90, 0, 5], [91, 0, 6], [91, 0, 6], [91, 45, 7], [90, 0, 5]]]]})")));
    const osg::ref_ptr<ModelLayer> layer = new ModelLayer(model);
    EXPECT_EQ(layer->getMaskMinLevel(), 8u);

    // The repeated corner and the closing point are dropped, which leaves three of the ring's
    // five. The scale doubles the heights, so 5 becomes 10.
    EXPECT_THAT(layer->getOrCreateMaskBoundary(2.0f, SpatialReference::wgs84())->asVector(),
                ElementsAre(osg::Vec3d(90, 0, 10), osg::Vec3d(91, 0, 12), osg::Vec3d(91, 45, 14)));

    // The same layer now answers for another system and scale, so the first boundary must not come
    // back unchanged. The tangent of 45 degrees is 1, hence asinh(1).
    const osg::Vec3d corner =
        layer->getOrCreateMaskBoundary(1.0f, SpatialReference::sphericalMercator())->back();
    EXPECT_NEAR(corner.x(), 6378137.0 * 91 * M_PI / 180, 1e-3);
    EXPECT_NEAR(corner.y(), 6378137.0 * std::asinh(1.0), 1e-3);
    EXPECT_EQ(corner.z(), 7.0);
}

TEST(MaskLayer, WarnsOnceAndCutsNothingWhenItCannotBeRead)
{
    const support::TempFolder folder;
    // Opening a pipe that has no writer would block, so the layer has to refuse it before reading.
    ASSERT_EQ(mkfifo(folder.file("fifo.geojson").c_str(), 0600), 0);
    support::TileServer silent([](const std::string&) { return support::TileServer::Answer{200, "{}"}; });
    silent.setBehaviour(support::TileServer::HANG_UP);
    const std::pair<Config, const char*> cases[] = {
        {maskWith("url", folder.file("absent.geojson")), "absent.geojson"},
        {maskWith("url", folder.file("fifo.geojson")), "fifo.geojson is not a file"},
        // Fetched as tiles are, and not by GDAL, which has no limit for a server that sends nothing.
        {maskWith("url", silent.url("/pit.geojson")), "pit.geojson: Empty reply from server"},
        {maskWith("url", folder.write("cut.geojson", R"({"type": "Polygon", "coordi)")), "cut.geojson"},
        {maskWith("url", folder.write("a.geojson", R"({"type":"Point","coordinates":[1,2]})")), "no polygon"},
        {maskWith("geometry", "POLYGON((0 0, 1 1, 0 0))"), "three corners"},
        {maskWith("geometry", "POLYGON EMPTY"), "polygon"},
        {maskWith("driver", "abacus"), "abacus"},
    };
    for (const auto& [config, reason] : cases) {
        // A new log for each case, begun before the layer is built, so that a warning counts
        // whether it comes from the constructor or the request.
        const support::CapturedLog log;
        const osg::ref_ptr<MaskLayer> layer = new MaskLayer(config);
        EXPECT_FALSE(layer->getOrCreateMaskBoundary(1.0f, SpatialReference::wgs84()));
        EXPECT_THAT(log.warnings(), ElementsAre(AllOf(HasSubstr("pit"), HasSubstr(reason))));
    }
}
