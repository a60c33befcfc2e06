/*
 * Checks picking on a globe, and the helpers for horizons and lines. The scenes are squares under
 * double-precision matrices; nearestHit sends one segment through them and returns the nearest hit
 * in world coordinates, or nothing. The targets are placed so that lost precision, a wrong order
 * of hits or a gap between tiles changes the result.
 */
#include "earth/geo/DPLineSegmentIntersector.h"
#include "earth/geo/GeoMath.h"
#include "earth/geo/GeoPoint.h"

#include <gtest/gtest.h>
#include <osg/KdTree>
#include <osg/MatrixTransform>

using namespace osgEarth;

namespace {

/// A square of two triangles in the frame's xy plane, from x = west to x = west + side.
osg::ref_ptr<osg::Node> square(const osg::Matrixd& frame, float west, float side)
{
    osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform(frame);
    // The corners are floats, so large coordinates belong in the frame's doubles. The square is
    // centred on y = 0.
    transform->addChild(osg::createTexturedQuadGeometry({west, -side / 2, 0}, {side, 0, 0}, {0, side, 0}));
    return transform;
}

std::optional<osg::Vec3d> nearestHit(osg::Node& scene, const osg::Vec3d& start, const osg::Vec3d& end)
{
    const osg::ref_ptr<DPLineSegmentIntersector> intersector = new DPLineSegmentIntersector(start, end);
    intersector->setIntersectionLimit(osgUtil::Intersector::LIMIT_NEAREST);
    osgUtil::IntersectionVisitor visitor(intersector);
    scene.accept(visitor);
    if (!intersector->containsIntersections())
        return std::nullopt;
    return intersector->getFirstIntersection().getWorldIntersectPoint();
}

} // namespace

TEST(DPLineSegmentIntersector, HitsAHandSizedTargetFromOrbitToAMillimetre)
{
    osg::Matrixd frame;
    GeoPoint(SpatialReference::wgs84(), -84.25, 36.59, 552).createLocalToWorld(frame);
    const osg::ref_ptr<osg::Group> scene = new osg::Group;
    // The small square is added between two larger ones that lie behind it, so neither the first
    // nor the last in scene order is the right hit.
    scene->addChild(square(osg::Matrixd::translate(0, 0, -5) * frame, -50, 100));
    scene->addChild(square(frame, 0, 0.1f));
    scene->addChild(square(osg::Matrixd::translate(0, 0, -9) * frame, -50, 100));

    // The eye is about 20,600 km away, where neighbouring floats are 2 metres apart.
    const osg::Vec3d target = osg::Vec3d(0.03, 0.02, 0) * frame, eye = osg::Vec3d(3e6, -4e6, 2e7) * frame;
    // The pass without trees comes first, because a tree would stay on the geometry.
    for (const bool withKdTrees : {false, true}) {
        const osg::ref_ptr<osg::KdTreeBuilder> builder = new osg::KdTreeBuilder;
        if (withKdTrees)
            scene->accept(*builder);
        for (const double lengthFactor : {1.5, 1e8}) {
            const std::optional<osg::Vec3d> hit =
                nearestHit(*scene, eye, eye + (target - eye) * lengthFactor);
            ASSERT_TRUE(hit);
            EXPECT_LT((*hit - target).length(), 1e-3);
        }
        EXPECT_FALSE(nearestHit(*scene, eye, eye + (target - eye) * 0.999));
    }
}

TEST(DPLineSegmentIntersector, DoesNotSlipThroughTheRoundingBetweenTwoTiles)
{
    const osg::ref_ptr<osg::Group> scene = new osg::Group;
    scene->addChild(square(osg::Matrixd::translate(-0.001, 0, 0), -1e5f, 1e5f));
    scene->addChild(square(osg::Matrixd::translate(0.001, 0, 0), 0, 1e5f));
    // This ray goes down the middle of a gap of 2 mm and must still hit, while the next, 1 metre
    // past the side at y = 50000, must miss.
    EXPECT_TRUE(nearestHit(*scene, {0, 10, 100}, {0, 10, -100}));
    EXPECT_FALSE(nearestHit(*scene, {0, 50001, 100}, {0, 50001, -100}));
}

TEST(GeoMath, KnowsTheHorizonAndWhereLinesMeetTheEarth)
{
    // From 2 radii, the horizon is 60 degrees round.
    const auto onSphere = [](double angle) {
        return osg::Vec3d(std::cos(osg::inDegrees(angle)), std::sin(osg::inDegrees(angle)), 0);
    };
    EXPECT_TRUE(GeoMath::isPointVisible({2, 0, 0}, onSphere(59), 1));
    EXPECT_FALSE(GeoMath::isPointVisible({2, 0, 0}, onSphere(61), 1));
    EXPECT_TRUE(GeoMath::isPointVisible({2, 0, 0}, onSphere(10) * 0.99, 1)) << "a valley floor";

    // The two points define an endless line: x is plus or minus sqrt(25 - 9) = 4, both beyond the
    // second point, and the hit nearer the first point comes first.
    EXPECT_EQ(GeoMath::interesectLineWithSphere({9, 3, 0}, {8, 3, 0}, 5),
              (std::vector<osg::Vec3d>{{4, 3, 0}, {-4, 3, 0}}));
    EXPECT_EQ(GeoMath::interesectLineWithSphere({9, 5, 0}, {8, 5, 0}, 5).size(), 1u);
    EXPECT_TRUE(GeoMath::interesectLineWithSphere({9, 6, 0}, {8, 6, 0}, 5).empty());

    const osg::Plane ground(0, 0, 1, 0);
    // Each step of 1 in x drops z by 1, so the plane is met at x = 4, past the second point.
    EXPECT_EQ(GeoMath::intersectLineWithPlane({0, 0, 4}, {1, 0, 3}, ground), osg::Vec3d(4, 0, 0));
    EXPECT_FALSE(GeoMath::intersectLineWithPlane({0, 0, 4}, {1, 0, 4}, ground));
}
