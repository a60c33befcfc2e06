/*
 * Simplifies meshes with SimplifyVCG and SimplifyVTK and measures the results against the exact
 * surfaces that the meshes were sampled from. A Shape pairs a model with a distance function and a
 * tolerance; corners and triangle centres are measured with it, and the total area is compared
 * with that of a run at ratio 1. The tests of EitherAlgorithm run for both functions. The others
 * pin down what is particular to one of them, such as ratios out of range, models without
 * triangles and progress reports.
 */
#include "meshtool/MeshTool.h"

#include "meshtool/RecordedProgress.h"
#include "support/Meshes.h"

#include <gmock/gmock.h>
#include <osg/MatrixTransform>

#include <algorithm>
#include <cmath>
#include <future>

using namespace support;
using namespace testing;
using MeshTool::SimplifyVCG;
using MeshTool::SimplifyVTK;

namespace {

/// A mesh, and the distance of a point from the exact surface that it was made of.
struct Shape
{
    std::string name;
    osg::ref_ptr<osg::Node> model;
    std::function<double(const osg::Vec3d&)> distance;
    double tolerance;
};

// Zero inside the range and signed outside it: for 0 to 10, the value 14 gives 4 and -3 gives -3.
double beyond(double value, double low, double high)
{
    return value - std::clamp(value, low, high);
}

Shape torusShape(const std::string& name, const osg::Vec3d& centre, double scale)
{
    // OSG multiplies row vectors from the left, so the scale applies first and the centre is not
    // scaled with it.
    const osg::Matrixd placement = osg::Matrixd::scale(scale, scale, scale) * osg::Matrixd::translate(centre);
    const osg::ref_ptr<osg::MatrixTransform> model = new osg::MatrixTransform(placement);
    model->addChild(torus(24));
    const auto distance = [=](const osg::Vec3d& point) {
        // Dividing by scale measures in the units of the unscaled torus, so one tolerance fits
        // scales from 1e-4 to 1e4.
        const osg::Vec3d p = (point - centre) / scale;
        // The innermost hypot is the distance from the z axis, the next one the distance from the
        // ring inside the tube. Where that differs from the tube's radius, the point is off the
        // surface.
        return std::abs(std::hypot(std::hypot(p.x(), p.y()) - kTorusRadius, p.z()) - kTorusTubeRadius);
    };
    return {name, model, distance, 0.4};
}

Shape openTube()
{
    const auto surface = [](double u, double v) { return direction(u) * 2 + osg::Vec3d(0, 0, 10 * v); };
    const auto distance = [](const osg::Vec3d& p) {
        // hypot drops the signs of both parts: the point (5, 0, 14) is 3 off the wall and 4 above
        // the rim, so its distance is 5.
        return std::hypot(std::hypot(p.x(), p.y()) - 2, beyond(p.z(), 0, 10));
    };
    return {"open tube", geodeOf({meshOf(surface, 32, 24)}), distance, 0.1};
}

/// Flat squares of side 10 that share one edge along the z axis.
Shape fins(const std::string& name, int count, const osg::Vec3d& foot = {})
{
    std::vector<osg::ref_ptr<osg::Geometry>> squares;
    std::vector<osg::Vec3d> directions;
    for (int i = 0; i < count; ++i) {
        const osg::Vec3d out = directions.emplace_back(direction(0.1 + double(i) / count));
        squares.push_back(
            meshOf([&](double u, double v) { return foot + (out * u + osg::Z_AXIS * v) * 10; }, 16, 16));
    }
    // The lambda outlives this function, so it takes copies of directions and foot.
    const auto distance = [=](const osg::Vec3d& point) {
        const osg::Vec3d p = point - foot;
        double nearest = HUGE_VAL;
        // In a square's own axes, p * out runs along its foot, (p ^ out).z() is the sideways
        // offset and p.z() the height. The nearest square counts.
        for (const osg::Vec3d& out : directions)
            nearest =
                std::min(nearest, std::hypot(beyond(p * out, 0, 10), (p ^ out).z(), beyond(p.z(), 0, 10)));
        return nearest;
    };
    return {name, geodeOf(squares), distance, 0.05};
}

Shape box()
{
    std::vector<osg::ref_ptr<osg::Geometry>> sides;
    for (int axis = 0; axis < 3; ++axis) {
        for (const double side : {-1.0, 1.0}) {
            const auto surface = [=](double u, double v) {
                osg::Vec3d point;
                point[axis] = side;
                // The factor side reverses u on the negative faces, so that the cross product of
                // the u and v directions points out of the box on all six.
                point[(axis + 1) % 3] = side * (2 * u - 1);
                point[(axis + 2) % 3] = 2 * v - 1;
                return point;
            };
            sides.push_back(meshOf(surface, 8, 8));
        }
    }
    const auto distance = [](const osg::Vec3d& p) {
        return std::abs(std::max({std::abs(p.x()), std::abs(p.y()), std::abs(p.z())}) - 1);
    };
    return {"box", geodeOf(sides), distance, 0.01};
}

double areaOf(const std::vector<Triangle>& triangles)
{
    double area = 0;
    for (const auto& [a, b, c] : triangles)
        area += ((b - a) ^ (c - a)).length() / 2;
    return area;
}

/// Of the corners, which show spikes, and of the centres, which show short cuts.
std::vector<double> distancesFrom(const Shape& shape, const std::vector<Triangle>& triangles)
{
    std::vector<double> distances;
    for (const auto& [a, b, c] : triangles)
        for (const osg::Vec3d& point : {a, b, c, (a + b + c) / 3})
            distances.push_back(shape.distance(point));
    return distances;
}

const osg::Geode& geodeIn(const osg::ref_ptr<osg::Node>& result)
{
    return dynamic_cast<osg::Geode&>(*dynamic_cast<osg::Group&>(*result).getChild(0));
}

using EitherAlgorithm = TestWithParam<decltype(&SimplifyVCG)>;
INSTANTIATE_TEST_SUITE_P(MeshTool, EitherAlgorithm, Values(&SimplifyVCG, &SimplifyVTK),
                         [](const auto& info) { return info.param == &SimplifyVCG ? "VCG" : "VTK"; });

TEST_P(EitherAlgorithm, ReachesTheRatioAndStaysOnTheSurface)
{
    constexpr double kRatio = 0.2;
    for (const Shape& shape :
         {torusShape("closed", {}, 1), torusShape("off the origin", {5e4, -8e4, 300}, 1),
          torusShape("tiny", {}, 1e-4), torusShape("huge", {}, 1e4), openTube(), box(), fins("flat", 1),
          fins("flat, off the origin", 1, {3000, -2000, 500}), fins("non-manifold", 3)}) {
        SCOPED_TRACE(shape.name);
        const std::vector<Triangle> whole = trianglesOf(*GetParam()(shape.model, 1.0, nullptr));
        const std::vector<Triangle> reduced = trianglesOf(*GetParam()(shape.model, kRatio, nullptr));

        EXPECT_EQ(whole.size(), trianglesOf(*shape.model).size());
        // Of 1000 triangles, 191 to 200 may be left.
        EXPECT_THAT(double(reduced.size()) / whole.size(), AllOf(Gt(0.95 * kRatio), Le(kRatio)));
        const std::vector<double> distances = distancesFrom(shape, reduced);
        EXPECT_LT(*std::max_element(distances.begin(), distances.end()), shape.tolerance);
        // A hole leaves the remaining corners on the surface, so the distances alone would not
        // show it, but the area does.
        EXPECT_NEAR(areaOf(reduced) / areaOf(whole), 1.0, 0.02) << "holes, folds or a shrunken border";
    }
}

TEST_P(EitherAlgorithm, GivesOneIndexedGeometryWithOutwardNormalsAndLeavesTheModelAlone)
{
    const osg::ref_ptr<osg::Node> model = torus(16);
    const std::vector<Triangle> before = trianglesOf(*model);
    const osg::ref_ptr<osg::Node> result = GetParam()(model, 0.5, nullptr);
    EXPECT_EQ(trianglesOf(*model), before);

    ASSERT_EQ(geodeIn(result).getNumDrawables(), 1U);
    const osg::Geometry& geometry = *geodeIn(result).getDrawable(0)->asGeometry();
    EXPECT_TRUE(geometry.getUseVertexBufferObjects());
    EXPECT_FALSE(geometry.getUseDisplayList());
    const auto& vertices = dynamic_cast<const osg::Vec3Array&>(*geometry.getVertexArray());
    const auto& normals = dynamic_cast<const osg::Vec3Array&>(*geometry.getNormalArray());
    // V - E + F = 0 and 3F = 2E give 2V = F, which no longer holds if corners along a seam are
    // left double.
    EXPECT_EQ(2 * vertices.size(), trianglesOf(*result).size()) << "Euler's formula for a closed torus";
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const osg::Vec3d p = vertices[i];
        // This is the point of the ring nearest to p. From there to p runs the outward normal
        // times the tube's radius, so the product below is the cosine of the angle between the two
        // normals, and 0.9 allows about 26 degrees.
        const osg::Vec3d onRing = osg::Vec3d(p.x(), p.y(), 0) * (kTorusRadius / std::hypot(p.x(), p.y()));
        EXPECT_GT(osg::Vec3d(normals.at(i)) * (p - onRing) / kTorusTubeRadius, 0.9);
    }
}

TEST_P(EitherAlgorithm, RefusesARatioThatIsNoNumber)
{
    // Comparisons with NaN are false, so checks such as ratio < 0 or ratio > 1 would let it
    // through.
    EXPECT_FALSE(GetParam()(torus(4), NAN, nullptr));
}

TEST_P(EitherAlgorithm, SurvivesRatioZeroAndTrianglesWithoutArea)
{
    EXPECT_LT(trianglesOf(*GetParam()(torus(8), 0.0, nullptr)).size(), 26U);

    const Surface point = [](double, double) { return osg::Vec3d(1, 2, 3); };
    // v / 8 sets corners with different v apart, so these triangles have length but no area, while
    // those of point have neither.
    const Surface line = [](double u, double v) { return osg::Vec3d(u + v / 8, 0, 0); };
    // An area of NaN would fail here as well, since it equals nothing.
    for (const Surface& surface : {point, line})
        EXPECT_EQ(areaOf(trianglesOf(*GetParam()(geodeOf({meshOf(surface, 4, 4)}), 0.5, nullptr))), 0.0);
}

TEST(SimplifyVCG, TakesRatiosBeyondZeroAndOneAsThoseAndGivesNullWithoutTriangles)
{
    for (const double ratio : {1.5, HUGE_VAL})
        EXPECT_EQ(trianglesOf(*SimplifyVCG(torus(4), ratio, nullptr)).size(), 64U);
    const std::vector<Triangle> fully = trianglesOf(*SimplifyVCG(torus(8), 0.0, nullptr));
    for (const double ratio : {-0.1, -HUGE_VAL})
        EXPECT_EQ(trianglesOf(*SimplifyVCG(torus(8), ratio, nullptr)), fully) << ratio;
    EXPECT_FALSE(SimplifyVCG(nullptr, 0.5, nullptr));
    EXPECT_FALSE(SimplifyVCG(geodeOf({}), 0.5, nullptr));
}

TEST(SimplifyVTK, GivesNullOutsideRatiosZeroToOneAndAnEmptyGeodeWithoutTriangles)
{
    for (const double ratio : {1.5, -0.1})
        EXPECT_FALSE(SimplifyVTK(torus(4), ratio, nullptr)) << ratio;
    EXPECT_EQ(geodeIn(SimplifyVTK(nullptr, 0.5, nullptr)).getNumDrawables(), 0U);
    EXPECT_EQ(geodeIn(SimplifyVTK(geodeOf({}), 0.5, nullptr)).getNumDrawables(), 0U);
}

TEST(SimplifyVCG, ReportsItsStartAndThenRisingPercentages)
{
    RecordedProgress recorded;
    SimplifyVCG(torus(70), 0.05, &recorded);

    ASSERT_THAT(recorded.texts, Not(IsEmpty()));
    // The starting report has its own value of 1, and the percentages after it may begin lower,
    // which is why their order is checked only from the second report on.
    EXPECT_EQ(recorded.percents.front(), 1);
    EXPECT_EQ(recorded.texts.front(), "Initializing simplification");
    // How many reports follow depends on the machine's speed.
    EXPECT_THAT(std::vector(recorded.texts.begin() + 1, recorded.texts.end()), Each("Simplifying..."));
    EXPECT_TRUE(std::is_sorted(recorded.percents.begin() + 1, recorded.percents.end()));
    EXPECT_THAT(recorded.percents, Each(AllOf(Ge(0), Le(100))));
}

TEST(SimplifyVTK, ReportsPercentagesFromStartToEnd)
{
    RecordedProgress recorded;
    SimplifyVTK(torus(16), 0.1, &recorded);

    ASSERT_GT(recorded.percents.size(), 2U);
    EXPECT_EQ(recorded.percents.front(), 0);
    EXPECT_EQ(recorded.percents.back(), 100);
    EXPECT_THAT(recorded.texts, Each(""));
}

TEST(SimplifyVCG, OverlappingCallsGiveWhatEachGivesAlone)
{
    const auto simplify = [](int segments) {
        return trianglesOf(*SimplifyVCG(torus(segments), 0.2, nullptr));
    };
    std::map<int, std::future<std::vector<Triangle>>> runs;
    // All four runs start on threads of their own before the first result is fetched, so that
    // state shared between calls of SimplifyVCG could show as a difference.
    for (const int segments : {18, 20, 22, 24})
        runs[segments] = std::async(std::launch::async, simplify, segments);
    for (auto& [segments, run] : runs) {
        const std::vector<Triangle> overlapped = run.get();
        EXPECT_TRUE(overlapped == simplify(segments));
    }
}

} // namespace
