#include "earth/symbology/GeometryFactory.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <gmock/gmock.h>

using namespace osgEarth;
using namespace osgEarth::Symbology;
using testing::Contains;
using testing::DoubleEq;
using testing::Pointwise;

namespace {

osg::ref_ptr<Polygon> polygon(Geometry::Points points)
{
    return new Polygon(std::move(points));
}

osg::ref_ptr<Polygon> square(double least, double most)
{
    return polygon({{least, least, 0}, {most, least, 0}, {most, most, 0}, {least, most, 0}});
}

/// Positive for a counter-clockwise ring.
double signedArea(const Geometry& ring)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i)
        twice += (ring[i] ^ ring[(i + 1) % ring.size()]).z();
    return twice / 2.0;
}

std::vector<double> areasOf(const Geometry* geometry, bool visitHoles = false)
{
    std::vector<double> areas;
    for (GeometryIterator parts(geometry, visitHoles); parts.hasMore();)
        areas.push_back(signedArea(*parts.next()));
    return areas;
}

} // namespace

TEST(Geometry, CropGivesTheSharedAreaCounterClockwise)
{
    const struct
    {
        const char* name;
        osg::ref_ptr<Polygon> shape;
        std::vector<double> areas;
    } cases[] = {
        {"overlapping", square(3, 9), {1}},
        {"covering", square(-5, 9), {16}},
        {"clockwise", polygon({{1, 1, 0}, {1, 3, 0}, {3, 1, 0}}), {2}},
        {"two prongs",
         polygon({{0, 3, 0}, {1, 3, 0}, {1, 5, 0}, {2, 5, 0}, {2, 3, 0}, {3, 3, 0}, {3, 6, 0}, {0, 6, 0}}),
         {1, 1}},
        {"crossing itself", polygon({{1, 1, 0}, {3, 3, 0}, {3, 1, 0}, {1, 3, 0}}), {1, 1}},
        {"apart", square(5, 6), {}},
        {"touching", square(4, 6), {}},
        {"a line", polygon({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}), {}},
        {"empty", polygon({}), {}},
        {"not a number", polygon({{1, 1, 0}, {2, NAN, 0}, {3, 1, 0}}), {}},
    };
    for (const auto& [name, shape, areas] : cases)
        EXPECT_THAT(areasOf(shape->crop(square(0, 4))), Pointwise(DoubleEq(), areas)) << name;
}

TEST(Geometry, CropKeepsHolesAndTheIteratorCanSkipThem)
{
    const auto frame = square(-1, 5);
    frame->addHole(square(1, 2));
    const osg::ref_ptr<Geometry> cropped = frame->crop(square(0, 4));
    EXPECT_EQ(cropped->getType(), Geometry::TYPE_POLYGON);
    EXPECT_EQ(areasOf(cropped, true), (std::vector<double>{16, 1}));
    EXPECT_EQ(areasOf(cropped, false), std::vector<double>{16});
}

// A tile's seam opens if the grid points along its straight edge are simplified away.
TEST(Geometry, CropKeepsThePointsAndHeightsOfBothOutlines)
{
    const auto window = polygon({{0, 0, 1}, {2, 0, 7}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}});
    const osg::ref_ptr<Geometry> cropped =
        polygon({{1, -1, 5}, {3, -1, 5}, {3, 1, 6}, {1, 1, 5}})->crop(window);
    EXPECT_EQ(cropped->size(), 5u);
    EXPECT_THAT(Geometry::Points(*cropped), Contains(osg::Vec3d(2, 0, 7)));
    EXPECT_THAT(Geometry::Points(*cropped), Contains(osg::Vec3d(3, 1, 6)));
}

TEST(GeometryFactory, CirclesOnTheGlobeAreGeodesicAndCounterClockwise)
{
    const auto& earth = GeographicLib::Geodesic::WGS84();
    constexpr double kRadius = 5000.0;
    for (const osg::Vec3d& center : {osg::Vec3d(116, 40, 12), {179.99, -60, 0}, {10, 89.99, 0}}) {
        const auto circle = GeometryFactory(SpatialReference::wgs84())
                                .createCircle(center, Distance(5, Units::KILOMETERS), 50);
        ASSERT_EQ(circle->size(), 50u);
        GeographicLib::PolygonArea outline(earth);
        for (const osg::Vec3d& point : *circle) {
            double metres = 0.0;
            earth.Inverse(center.y(), center.x(), point.y(), point.x(), metres);
            EXPECT_NEAR(metres, kRadius, 1e-3);
            EXPECT_EQ(point.z(), center.z());
            outline.AddPoint(point.y(), point.x());
        }
        double perimeter = 0.0, area = 0.0;
        outline.Compute(false, true, perimeter, area);
        EXPECT_NEAR(area, 25 * kRadius * kRadius * std::sin(2 * M_PI / 50), 100.0);
    }
}

TEST(GeometryFactory, CirclesOnAProjectedMapArePlanar)
{
    const auto circle = GeometryFactory(SpatialReference::sphericalMercator())
                            .createCircle({1000, 8e6, 0}, Distance(10, Units::METERS), 4);
    EXPECT_NEAR(signedArea(*circle), 200.0, 1e-3);
}
