/*
 * Checks which tiles vanish when circles are cut out of the terrain. Circles are set through
 * CModifyTerrain, and the scene is then searched for tiles whose geometry has a node mask of 0.
 * What should be hidden follows from distances measured on the ellipsoid or in the plane, or is
 * listed by key. Tiles already in the scene, tiles loaded later and tiles built but not yet
 * attached must all obey the circles in force.
 */
#include "terrain_engine/KQGeometry.h"
#include "terrain_engine/TestMap.h"
#include "terrainhide/CModifyTerrain.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>

using namespace testmap;

namespace {

bool isHidden(TileNode& tile)
{
    // findAll disregards node masks, so it reaches hidden geometry too. For a tile without
    // geometry, at() throws and the test fails, where a plain index would be undefined.
    return findAll<KQGeometry>(tile).at(0)->getNodeMask() == 0;
}

void hide(MapNode& node, const osg::Vec3d& centre, double radius)
{
    CModifyTerrain::HideRadiusTile(&node, GeoPoint(node.getMapSRS(), centre), radius);
}

std::set<std::string> hiddenKeys(osg::Node& graph)
{
    // The set sorts the keys as text, so the expected lists don't depend on the order of the
    // graph.
    std::set<std::string> keys;
    for (TileNode* tile : findAll<TileNode>(graph))
        if (isHidden(*tile))
            keys.insert(tile->getKey().str());
    return keys;
}

// A point inside the extent is its own nearest point, so the tile that holds the centre is at
// distance 0.
osg::Vec3d nearestPoint(const GeoExtent& extent, const osg::Vec3d& point)
{
    return {std::clamp(point.x(), extent.xMin(), extent.xMax()),
            std::clamp(point.y(), extent.yMin(), extent.yMax()), 0};
}

/// Tiles that only graze the circle are left out, as it is drawn as a polygon.
template <typename Distance>
void expectHiddenWithin(MapNode& node, const osg::Vec3d& centre, double radius, Distance distance)
{
    int hidden = 0;
    for (TileNode* tile : findAll<TileNode>(node)) {
        const double share = distance(centre, nearestPoint(tile->getKey().getExtent(), centre)) / radius;
        // With a radius of 3000 m, tiles whose nearest point is 2940 to 3060 m away are not
        // judged.
        if (std::abs(share - 1.0) > 0.02) {
            EXPECT_EQ(isHidden(*tile), share < 1.0) << tile->getKey().str() << " at " << share << " radii";
        }
        hidden += isHidden(*tile);
    }
    // Keeps the check from passing on a scene that has hardly a tile within the circle.
    EXPECT_GT(hidden, 20);
}

struct Hiding : testing::Test
{
    Hiding() { addImage(*map, source); }

    const Source source = paint(kRed, 99);
    osg::ref_ptr<Map> map = flatMap();
    const osg::Vec3d southWest{2000, 2000, 0}, northEast{14000, 14000, 0};
};

TEST_F(Hiding, HidesTheTilesOfAGlobeThatMeetTheCircleWhetherLoadedBeforeOrAfter)
{
    map = new Map;
    addImage(*map, paint(kRed, 99));
    const osg::Vec3d centre(116.03, 40.02, 0);
    MapViewer viewer(nodeOf(map, {{"max_lod", "12"}, {"min_tile_range_factor", "30"}}), 128, 128);
    viewer.lookAt(centre, 2e6);
    // The circle is set while only the distant view has been loaded. The closer view then brings
    // finer tiles, which have to arrive hidden, and the background shows black through the hole.
    hide(viewer.mapNode(), centre, 12000);
    viewer.lookAt(centre, 90000);
    support::keepPicture(*viewer.picture(), "hidden");
    expectHiddenWithin(viewer.mapNode(), centre, 12000, [](const osg::Vec3d& a, const osg::Vec3d& b) {
        double metres = 0.0;
        GeographicLib::Geodesic::WGS84().Inverse(a.y(), a.x(), b.y(), b.x(), metres);
        return metres;
    });
    EXPECT_THAT(viewer.colorAt(centre), Shows(kBlack));

    CModifyTerrain::Reset(&viewer.mapNode());
    EXPECT_THAT(hiddenKeys(viewer.mapNode()), testing::IsEmpty());
    EXPECT_THAT(viewer.colorAt(centre), Shows(kRed));
}

TEST_F(Hiding, CutsStraightDownThroughAFlatMap)
{
    // The ground climbs to 1600 m in the east, but the distances below are taken in the plane, so
    // height must have no say in which tiles go.
    addElevation(*map, relief([](double x, double) { return float(x / 10); }));
    MapViewer viewer(nodeOf(map, {{"max_lod", "4"}, {"min_tile_range_factor", "30"}}), 64, 64);
    viewer.lookAt(kMiddle, kOverviewRange);
    const osg::Vec3d centre(7300, 9100, 0);
    hide(viewer.mapNode(), centre, 3000);
    expectHiddenWithin(viewer.mapNode(), centre, 3000,
                       [](const osg::Vec3d& a, const osg::Vec3d& b) { return (a - b).length(); });
}

TEST_F(Hiding, AddsCirclesUntilTheResetAndKeepsMapsApart)
{
    const auto node = nodeOf(map), other = nodeOf(map);
    hide(*node, southWest, 100);
    hide(*node, northEast, 100);
    hide(*other, northEast, 100);
    EXPECT_THAT(hiddenKeys(*node), testing::ElementsAre("1/0/1", "1/1/0"));

    CModifyTerrain::Reset(node);
    // Both nodes show the same map. The other one must keep its circle through the first one's
    // reset and through its own terrain being dirtied.
    engineOf(*other).dirtyTerrain();
    EXPECT_THAT(hiddenKeys(*node), testing::IsEmpty());
    EXPECT_THAT(hiddenKeys(*other), testing::ElementsAre("1/1/0"));

    hide(*node, northEast, 100);
    EXPECT_THAT(hiddenKeys(*node), testing::ElementsAre("1/1/0"));
}

TEST_F(Hiding, HidesNothingWithoutACircleOrWithoutData)
{
    CModifyTerrain::HideRadiusTile(nullptr, {}, 100);
    CModifyTerrain::Reset(nullptr);

    const auto node = nodeOf(map);
    CModifyTerrain::Reset(node);
    // The first entry fixes the pair type to which the braced ones convert. Dirtying the terrain
    // after each call would also bring out a worthless circle that had been kept for later.
    for (const auto& [centre, radius] :
         {std::pair(southWest, 0.0), {southWest, -5.0}, {southWest, NAN}, {{NAN, 0, 0}, 100.0}}) {
        hide(*node, centre, radius);
        engineOf(*node).dirtyTerrain();
        EXPECT_THAT(hiddenKeys(*node), testing::IsEmpty()) << radius;
    }

    const auto empty = nodeOf(flatMap());
    hide(*empty, southWest, 100);
    EXPECT_THAT(hiddenKeys(*empty), testing::IsEmpty());
}

TEST_F(Hiding, ReachesTilesThatAreBuiltButNotYetInTheScene)
{
    const auto node = nodeOf(map);
    const auto loadAround = [&](const TileKey& key, const std::function<void()>& meanwhile) {
        osg::ref_ptr<osg::Node> tiles = engineOf(*node).createNode(key, nullptr);
        // Runs while the new tiles exist but can't yet be found from the map node, so a change to
        // the circles has to reach them by the time they are attached.
        meanwhile();
        for (TileNode* tile : findAll<TileNode>(*node))
            if (tile->getKey() == key)
                tile->getParent(0)->addChild(tiles);
        return hiddenKeys(*tiles);
    };
    EXPECT_THAT(loadAround({1, 0, 1, map->getProfile()}, [&] { hide(*node, southWest, 100); }),
                testing::ElementsAre("2/0/3"));
    // These four tiles are built under the south-western circle, whose centre (2000, 2000) is the
    // corner they share. That circle is gone before they are attached, so they must come out
    // visible.
    EXPECT_THAT(loadAround({2, 0, 3, map->getProfile()},
                           [&] {
                               CModifyTerrain::Reset(node);
                               hide(*node, northEast, 100);
                           }),
                testing::IsEmpty());
}

/// A speck of ground, a metre across, on the ellipsoid at a distance and bearing from a place.
osg::ref_ptr<osg::Node> speckAway(double latitude, double longitude, double bearing, double metres)
{
    double toLatitude = 0, toLongitude = 0;
    GeographicLib::Geodesic::WGS84().Direct(latitude, longitude, bearing, metres, toLatitude, toLongitude);
    osg::Vec3d world;
    GeographicLib::Geocentric::WGS84().Forward(toLatitude, toLongitude, 0, world.x(), world.y(), world.z());

    osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
    for (const osg::Vec3& corner : {osg::Vec3(), osg::Vec3(1, 0, 0), osg::Vec3(0, 1, 0)})
        corners->push_back(corner);
    osg::ref_ptr<osg::Geometry> triangle = new osg::Geometry;
    triangle->setVertexArray(corners);
    triangle->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
    // The matrix holds the shift in doubles. Float vertices 6.4 million metres from the earth's
    // centre would be rounded to half a metre, too coarse for a triangle one metre across.
    osg::ref_ptr<osg::MatrixTransform> speck = new osg::MatrixTransform(osg::Matrix::translate(world));
    speck->addChild(triangle);
    return speck;
}

TEST(HidingCircle, HoldsWhatLiesWithinTheLargestRadiusWhereverItsCentreLies)
{
    // On the equator the circle comes nearest to failing: a little wider, and it hides less than it says.
    const osg::ref_ptr<MapNode> node = nodeOf(new Map);
    const double radius = CModifyTerrain::kLargestRadius;
    for (const double latitude : {0.0, -30.0, 60.0, 89.9}) {
        const double longitude = 10.0;
        hide(*node, {longitude, latitude, 0}, radius);
        const auto& circle = *engineOf(*node).getElevationModify();
        // In each of 72 directions, a speck at 97 % of the radius must be inside and one at 103 %
        // outside.
        for (double bearing = 0.0; bearing < 360.0; bearing += 5.0) {
            for (const double share : {0.0, 0.5, 0.97})
                EXPECT_TRUE(circle.intersectsNode(speckAway(latitude, longitude, bearing, share * radius)))
                    << latitude << " " << bearing << " " << share;
            EXPECT_FALSE(circle.intersectsNode(speckAway(latitude, longitude, bearing, 1.03 * radius)))
                << latitude << " " << bearing;
        }
    }
}

TEST(HidingStyle, IsABlueLineAroundAPaleFillDrapedOnTheTerrain)
{
    using namespace Symbology;
    const Style style = CModifyTerrain::createStyle();
    EXPECT_EQ(*style.get<AltitudeSymbol>()->technique(), AltitudeSymbol::TECHNIQUE_DRAPE);
    EXPECT_EQ(style.get<LineSymbol>()->stroke()->color()->toHTML(), "#0f57ffff");
    // The last two digits are the opacity: 80 is 128 of 255, about half, while the line's ff is
    // opaque.
    EXPECT_EQ(style.get<PolygonSymbol>()->fill()->color()->toHTML(), "#fdfbac80");
}

} // namespace
