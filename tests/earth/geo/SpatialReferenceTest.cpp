#include "earth/core/StringUtils.h"
#include "earth/geo/GeoPoint.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <future>

using namespace osgEarth;

namespace {

constexpr double kMillimetre = 1e-3;

const osg::Vec3d kPlaces[] = {
    {116, 40, 50}, {-70.67, -33.45, 570}, {180, -17, 0},         {-179.9999, 65, -400},
    {0, 90, 10},   {45, -90, 2835},       {12, 89.99999, 1.9e7}, {0, 0, 0}};

/// What PROJ's own program makes of a longitude, latitude and height.
osg::Vec3d cs2cs(const osg::Vec3d& point, const std::string& target)
{
    const support::TempFolder folder;
    const std::string input =
        folder.write("in", toString(point.y()) + ' ' + toString(point.x()) + ' ' + toString(point.z()));
    EXPECT_EQ(
        std::system(("cs2cs -f %.6f EPSG:4979 " + target + " <" + input + " >" + folder.file("out")).c_str()),
        0);
    osg::Vec3d result;
    std::istringstream(support::readFile(folder.file("out"))) >> result.x() >> result.y() >> result.z();
    return result;
}

} // namespace

TEST(SpatialReference, WorldCoordinatesAgreeWithProjBothWays)
{
    for (const osg::Vec3d& place : kPlaces) {
        const osg::Vec3d expected = cs2cs(place, "EPSG:4978");
        osg::Vec3d world;
        ASSERT_TRUE(GeoPoint(SpatialReference::wgs84(), place).toWorld(world));
        EXPECT_LT((world - expected).length(), kMillimetre) << place.x() << ' ' << place.y();

        GeoPoint back;
        ASSERT_TRUE(back.fromWorld(SpatialReference::wgs84(), expected));
        EXPECT_NEAR(back.z(), place.z(), kMillimetre);
        EXPECT_LT((cs2cs(back.vec3d(), "EPSG:4978") - expected).length(), kMillimetre);
    }
}

TEST(SpatialReference, ProjectionsAgreeWithProjOnManyThreads)
{
    const std::pair<const char*, osg::Vec3d> cases[] = {{"EPSG:32616", {-84.25, 36.59, 552}},
                                                        {"EPSG:32719", {-70.67, -33.45, 0}},
                                                        {"EPSG:32660", {-179.5, 50, 0}},
                                                        {"EPSG:3857", {179.999, -80, 0}},
                                                        {"EPSG:3413", {0, 90, 0}},
                                                        {"EPSG:3031", {120, -89.9, 0}}};
    for (const auto& [code, place] : cases) {
        const osg::Vec3d expected = cs2cs(place, code);
        const auto worstError = [&expected, code = code, place = place] {
            double worst = 0.0;
            for (int i = 0; i < 200; ++i) {
                const GeoPoint projected =
                    GeoPoint(SpatialReference::wgs84(), place).transform(SpatialReference::get(code));
                worst = std::max(worst, (projected.vec3d() - expected).length());
            }
            return worst;
        };
        std::vector<std::future<double>> threads(4);
        for (std::future<double>& thread : threads)
            thread = std::async(std::launch::async, worstError);
        for (std::future<double>& thread : threads)
            EXPECT_LT(thread.get(), kMillimetre) << code;
    }
}

TEST(SpatialReference, TheLocalFramePointsEastNorthAndUp)
{
    osg::Matrixd frame;
    ASSERT_TRUE(GeoPoint(SpatialReference::wgs84(), 90, 0, 0).createLocalToWorld(frame));
    EXPECT_LT((osg::Vec3d(1, 2, 3) * frame - osg::Vec3d(-1, 6378137 + 3, 2)).length(), kMillimetre);
}

TEST(SpatialReference, KnowsItsEqualsAndRefusesNonsense)
{
    const SpatialReference* wgs84 = SpatialReference::wgs84();
    EXPECT_TRUE(wgs84->isEquivalentTo(SpatialReference::get("+proj=longlat +datum=WGS84")));
    EXPECT_TRUE(wgs84->isEquivalentTo(SpatialReference::get(wgs84->getWKT())));
    EXPECT_TRUE(SpatialReference::get("epsg:3857")->isSphericalMercator());
    EXPECT_FALSE(SpatialReference::get("EPSG:3395")->isSphericalMercator());

    const support::TempFolder folder;
    for (const std::string& definition : {std::string(), std::string("EPSG:0"), std::string("EPSG:4978"),
                                          folder.write("a.prj", wgs84->getWKT())})
        EXPECT_FALSE(SpatialReference::get(definition)) << definition;

    osg::Vec3d world;
    EXPECT_FALSE(GeoPoint(wgs84, 0, 91).toWorld(world));
    EXPECT_FALSE(GeoPoint(wgs84, NAN, 0).toWorld(world));
    EXPECT_FALSE(GeoPoint(wgs84, 0, 95).transform(SpatialReference::sphericalMercator()).isValid());
}
