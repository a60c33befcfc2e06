/*
 * Checks the tile grid, extents that cross the antimeridian, and the locators that turn a position
 * in one tile into a position in another. Longitudes wrap, so an extent may run from 170 to 190
 * with its west still below its east, while the local site grid simply ends at its edges. The
 * locator tests compare short cuts with the way through world coordinates or with a projected
 * point.
 */
#include "earth/geo/GeoLocator.h"
#include "earth/geo/MapInfo.h"
#include "earth/geo/TileKey.h"

#include <gtest/gtest.h>

using namespace osgEarth;

namespace {

GeoExtent degrees(double west, double south, double east, double north)
{
    return {SpatialReference::wgs84(), west, south, east, north};
}

TileKey globeKey(unsigned lod, unsigned x, unsigned y)
{
    return {lod, x, y, Profile::globalGeodetic()};
}

} // namespace

TEST(TileKey, CountsFromTheNorthWestAndWrapsAtTheAntimeridian)
{
    // Level 0 has two tiles, and this is the eastern one, 0 to 180. Child 1 is its north-east
    // quarter and child 2 its south-west.
    const TileKey east = globeKey(0, 1, 0);
    EXPECT_EQ(east.createChildKey(1).getExtent(), degrees(90, 0, 180, 90));
    EXPECT_EQ(east.createChildKey(2).getExtent(), degrees(0, -90, 90, 0));
    EXPECT_EQ(east.createChildKey(2).createParentKey(), east);
    // Level 1 has 4 columns, so column 3 + 1 wraps to 0.
    EXPECT_EQ(globeKey(1, 3, 0).createNeighborKey(1, 1).str(), "1/0/1");
    EXPECT_EQ(globeKey(1, 0, 0).createNeighborKey(-1, 0).str(), "1/3/0");

    const osg::ref_ptr<const Profile> site =
        Profile::create({SpatialReference::get("EPSG:32616"), 0, 0, 300, 100});
    // At level 0 the site is 3 tiles by 1, and each splits into four.
    EXPECT_EQ(site->getAllKeysAtLOD(1).size(), 12u);
    // Rows do not wrap, nor do the site's columns. At level 31 the globe would have 2^32 columns,
    // which a 32-bit count cannot hold.
    for (const TileKey& outside :
         {east.createParentKey(), east.createNeighborKey(0, -1), east.createNeighborKey(0, 1),
          globeKey(0, 2, 0), globeKey(31, 0, 0), globeKey(30, 0, 0).createChildKey(0),
          TileKey(0, 2, 0, site).createNeighborKey(1, 0)})
        EXPECT_FALSE(outside.valid()) << outside.str();
}

TEST(GeoExtent, MeetsOthersAcrossTheAntimeridian)
{
    const GeoExtent pacific = degrees(170, -10, 190, 10);
    EXPECT_TRUE(pacific.contains(-175, 10));
    EXPECT_FALSE(pacific.contains(-169, 0));
    // 180 is the same meridian as the west edge at -180, and points on an edge count as inside.
    EXPECT_TRUE(degrees(-180, 0, -90, 90).contains(180, 0));

    const GeoExtent utm(SpatialReference::get("EPSG:32660"), 700e3, 0, 900e3, 100e3); // 178.8 E to 179.4 W
    // Extents that only share an edge do not intersect: -170 to 170 touches at both ends, and 175
    // to 180 along latitude 10.
    const std::pair<GeoExtent, bool> cases[] = {{degrees(-180, 0, -175, 5), true},
                                                {degrees(160, 0, 171, 5), true},
                                                {degrees(-170, 0, 170, 5), false},
                                                {degrees(175, 10, 180, 20), false},
                                                {degrees(0, -90, 360, 90), true},
                                                {utm, true},
                                                {GeoExtent(), false}};
    for (const auto& [other, meets] : cases) {
        EXPECT_EQ(pacific.intersects(other), meets) << other.xMin();
        EXPECT_EQ(other.intersects(pacific), meets) << other.xMin();
    }
    EXPECT_NEAR(utm.transform(SpatialReference::wgs84()).xMax(), 180.6, 0.1);
}

TEST(Profile, ClampsAnExtentToWhatHasAPlaceInIt)
{
    const Profile* mercator = Profile::sphericalMercator();
    const double half = mercator->getExtent().xMax();
    // From 0, the east edge at 180 must come out at +half and not wrap to -half. Latitude 90 is
    // cut to where the square map ends, near 85.05.
    for (const double west : {-180.0, 0.0}) {
        const GeoExtent clamped = mercator->clampAndTransformExtent(degrees(west, 0, west + 180, 90));
        EXPECT_NEAR(clamped.xMin(), west / 180 * half, 1e-3);
        EXPECT_NEAR(clamped.width(), half, 1e-3);
        EXPECT_NEAR(clamped.yMax(), half, 1e-3);
    }
    EXPECT_FALSE(mercator->clampAndTransformExtent(degrees(0, 86, 10, 90)).isValid());
    EXPECT_EQ(Profile::globalGeodetic()->clampAndTransformExtent(degrees(200, 0, 210, 5)),
              degrees(-160, 0, -150, 5));
}

TEST(GeoLocator, TheShortCutGivesWhatGoingThroughTheWorldGives)
{
    const MapInfo globe(Profile::globalGeodetic());
    const TileKey key = globeKey(5, 50, 9);
    const osg::ref_ptr<GeoLocator> tile = GeoLocator::createForKey(key, globe);
    const osg::ref_ptr<GeoLocator> parent = GeoLocator::createForKey(key.createParentKey(), globe);
    const osg::Vec3d unit(0.3, 0.8, 120.0);

    osg::Vec3d expected;
    // Column 50 is even and row 9 odd, so the tile is the south-west quarter of its parent, and
    // (0.3, 0.8) becomes (0.15, 0.4) by each route.
    osgTerrain::Locator::convertLocalCoordBetween(*tile, unit, *parent, expected);
    EXPECT_LT((parent->convertFrom(*tile, unit) - expected).length(), 1e-6);
    EXPECT_LT((unit * parent->createScaleBiasMatrix(key.getExtent()) - expected).length(), 1e-6);
}

TEST(MercatorLocator, AgreesWithProj)
{
    const GeoExtent image = TileKey(1, 1, 0, Profile::sphericalMercator()).getExtent();
    const osg::ref_ptr<GeoLocator> locator = new MercatorLocator(image);
    const osg::ref_ptr<GeoLocator> tile =
        GeoLocator::createForExtent(degrees(90, 0, 180, 90), MapInfo(Profile::globalGeodetic()));

    const GeoPoint projected = GeoPoint(SpatialReference::wgs84(), 135, 45).transform(image.getSRS());
    // The image is the north-east quarter of the map, with its south-west corner at the origin, so
    // dividing by the width gives unit coordinates.
    const osg::Vec3d expected = projected.vec3d() / image.width();
    EXPECT_LT((locator->modelToUnit({135, 45, 0}) - expected).length(), 1e-12);
    EXPECT_LT((locator->convertFrom(*tile, {0.5, 0.5, 0}) - expected).length(), 1e-12);
    EXPECT_LT((locator->unitToModel(expected) - osg::Vec3d(135, 45, 0)).length(), 1e-9);
    EXPECT_NEAR(locator->convertFrom(*tile, {0.5, 1, 0}).y(), 1.0, 1e-12) << "the pole lands on the edge";
}
