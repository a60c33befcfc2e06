/*
 * Compares coordinate conversions with PROJ's cs2cs program and GDAL's bounds, so most expected
 * values come from outside the code under test. The helper cs2cs passes a point through temporary
 * files, and gdalBounds brings GDAL's answer into the form that transformBounds gives. Points must
 * agree within a millimetre, boxes within about a millionth of their width. The cases gather at
 * poles, the antimeridian and zone edges.
 */
#include "earth/core/StringUtils.h"
#include "earth/geo/GeoPoint.h"
#include "support/Files.h"

#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <future>
#include <optional>

using namespace osgEarth;

namespace {

constexpr double kMillimetre = 1e-3;

// Longitude, latitude and height, with both sides of the antimeridian, both poles, a point just
// off a pole, and heights from below the ellipsoid to 19,000 km above it.
const osg::Vec3d kPlaces[] = {
    {116, 40, 50}, {-70.67, -33.45, 570}, {180, -17, 0},         {-179.9999, 65, -400},
    {0, 90, 10},   {45, -90, 2835},       {12, 89.99999, 1.9e7}, {0, 0, 0}};

/// What PROJ's own program makes of a longitude, latitude and height.
osg::Vec3d cs2cs(const osg::Vec3d& point, const std::string& target)
{
    const support::TempFolder folder;
    // EPSG:4979 puts latitude before longitude, so y is written first; swapped, 116 would be read
    // as a latitude.
    const std::string input =
        folder.write("in", toString(point.y()) + ' ' + toString(point.x()) + ' ' + toString(point.z()));
    EXPECT_EQ(
        std::system(("cs2cs -f %.6f EPSG:4979 " + target + " <" + input + " >" + folder.file("out")).c_str()),
        0);
    osg::Vec3d result;
    std::istringstream(support::readFile(folder.file("out"))) >> result.x() >> result.y() >> result.z();
    return result;
}

/// What GDAL's own TransformBounds makes of a rectangle, with the densification that ours uses.
std::optional<osg::BoundingBoxd> gdalBounds(const std::string& from, const std::string& to,
                                            const osg::BoundingBoxd& box)
{
    OGRSpatialReference source, target;
    source.SetFromUserInput(from.c_str());
    target.SetFromUserInput(to.c_str());
    // Without this, GDAL takes EPSG:4326 as latitude first, and x and y of the box would be
    // swapped.
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    target.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const std::unique_ptr<OGRCoordinateTransformation> transformation(
        OGRCreateCoordinateTransformation(&source, &target));
    // TransformBounds fills x and y only, so z starts at zero and not in the inverted range of an
    // empty box.
    osg::BoundingBoxd out(0, 0, 0, 0, 0, 0);
    if (!transformation->TransformBounds(box.xMin(), box.yMin(), box.xMax(), box.yMax(), &out.xMin(),
                                         &out.yMin(), &out.xMax(), &out.yMax(), 21))
        return std::nullopt;
    // GDAL reports a box across the antimeridian with its east below its west: 178.8 to -179.4
    // becomes 178.8 to 180.6.
    if (target.IsGeographic() && out.xMax() < out.xMin())
        out.xMax() += 360.0;
    return out;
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
        // Starting from PROJ's result keeps an error in toWorld from cancelling one in fromWorld.
        ASSERT_TRUE(back.fromWorld(SpatialReference::wgs84(), expected));
        EXPECT_NEAR(back.z(), place.z(), kMillimetre);
        // Longitude is arbitrary at a pole, and 180 equals -180, so the place is compared in world
        // coordinates and not in degrees.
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
        // The init-captures copy the structured bindings, which a lambda cannot portably capture
        // by themselves. The point expected is only referred to, so the futures must all be
        // collected before this iteration ends.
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
        // All four start before the first get waits; without launch::async they might run one
        // after another.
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
    // At 90 degrees east on the equator, east is -x, north is +z and up is +y, so (1, 2, 3) lands
    // at (-1, R + 3, 2).
    EXPECT_LT((osg::Vec3d(1, 2, 3) * frame - osg::Vec3d(-1, 6378137 + 3, 2)).length(), kMillimetre);
}

TEST(SpatialReference, KnowsItsEqualsAndRefusesNonsense)
{
    const SpatialReference* wgs84 = SpatialReference::wgs84();
    EXPECT_TRUE(wgs84->isEquivalentTo(SpatialReference::get("+proj=longlat +datum=WGS84")));
    EXPECT_TRUE(wgs84->isEquivalentTo(SpatialReference::get(wgs84->getWKT())));
    EXPECT_TRUE(SpatialReference::get("epsg:3857")->isSphericalMercator());
    // EPSG:3395 is Mercator on the ellipsoid, so being Mercator is not enough.
    EXPECT_FALSE(SpatialReference::get("EPSG:3395")->isSphericalMercator());

    const support::TempFolder folder;
    // EPSG:4978 is a real system but a geocentric one. The .prj file holds a valid definition, yet
    // its path must not be taken for one.
    for (const std::string& definition : {std::string(), std::string("EPSG:0"), std::string("EPSG:4978"),
                                          folder.write("a.prj", wgs84->getWKT())})
        EXPECT_FALSE(SpatialReference::get(definition)) << definition;

    osg::Vec3d world;
    EXPECT_FALSE(GeoPoint(wgs84, 0, 91).toWorld(world));
    EXPECT_FALSE(GeoPoint(wgs84, NAN, 0).toWorld(world));
    EXPECT_FALSE(GeoPoint(wgs84, 0, 95).transform(SpatialReference::sphericalMercator()).isValid());
}

TEST(SpatialReference, BoundsAgreeWithGdalAcrossTheAntimeridianAndOverThePoles)
{
    constexpr const char* kOrthographic = "+proj=ortho +lon_0=170 +lat_0=10";
    struct Case
    {
        const char* from;
        const char* to;
        osg::BoundingBoxd box;
    };
    const Case cases[] = {
        {"EPSG:32616", "EPSG:4326", {700e3, 4.05e6, 0, 720e3, 4.07e6, 0}}, // a tile in the east of a zone
        {"EPSG:32660", "EPSG:4326", {700e3, 0, 0, 900e3, 100e3, 0}},       // across the antimeridian
        {"EPSG:3413", "EPSG:4326", {-2e6, -2e6, 0, 2e6, 2e6, 0}},          // over the north pole
        {"EPSG:3031", "EPSG:4326", {-1e6, 5e5, 0, 1e6, 3e6, 0}},           // beside the south pole
        {"EPSG:3857", "EPSG:4326", {-2e7, -1e7, 0, 2e7, 1e7, 0}},          // the whole width
        {"EPSG:4326", "EPSG:3857", {-30, -60, 0, 45, 80, 0}},              // widening towards a pole
        {"EPSG:4326", "EPSG:32633", {12, 40, 0, 18, 48, 0}},               // curved edges in a zone
        {"EPSG:4326", "EPSG:4269", {170, -10, 0, 190, 10, 0}},             // another datum, past 180
        {"EPSG:4326", kOrthographic, {30, -10, 0, 120, 10, 0}},            // partly beyond the horizon
        {"EPSG:4326", kOrthographic, {0, -90, 0, 180, 90, 0}},             // where GDAL gives up
    };
    for (const Case& test : cases) {
        // transformBounds writes into its argument, so the case keeps its own box for GDAL.
        osg::BoundingBoxd ours = test.box;
        const bool placed =
            SpatialReference::get(test.from)->transformBounds(ours, SpatialReference::get(test.to));
        const std::optional<osg::BoundingBoxd> gdal = gdalBounds(test.from, test.to, test.box);
        // Failing where GDAL fails counts as agreement, and the case ends there.
        ASSERT_EQ(placed, gdal.has_value()) << test.from << " to " << test.to;
        if (!gdal)
            continue;
        const osg::BoundingBoxd& expected = *gdal;
        // A box 75 degrees wide is about 8.35e6 metres in Mercator, which allows 8.35 metres;
        // below a width of 1 the limit stays at 1e-6.
        const double tolerance = 1e-6 * std::max(expected.xMax() - expected.xMin(), 1.0);
        EXPECT_NEAR(ours.xMin(), expected.xMin(), tolerance) << test.from << " to " << test.to;
        EXPECT_NEAR(ours.xMax(), expected.xMax(), tolerance) << test.from << " to " << test.to;
        EXPECT_NEAR(ours.yMin(), expected.yMin(), tolerance) << test.from << " to " << test.to;
        EXPECT_NEAR(ours.yMax(), expected.yMax(), tolerance) << test.from << " to " << test.to;
    }

    // Web Mercator ends near 2e7 metres, so this box lies wholly off the map.
    osg::BoundingBoxd nowhere(1e12, 0, 0, 2e12, 1, 0);
    EXPECT_FALSE(SpatialReference::sphericalMercator()->transformBounds(nowhere, SpatialReference::wgs84()));
}
