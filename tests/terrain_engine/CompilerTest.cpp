/*
 * Checks the geometry that TileModelCompiler builds for a tile, by reading back its triangles and
 * vertex arrays and comparing them with figures worked out independently. A test typically makes a
 * model whose heights come from a function, compiles it and inspects the resulting node. The
 * fixture's map is read both when a model is made and when it is compiled, so a test that needs
 * another map replaces it first. On the flat map, areas are measured as seen from above, where
 * upright skirts count for nothing.
 */
#include "support/CapturedLog.h"
#include "terrain_engine/KQGeometry.h"
#include "terrain_engine/Shaders.h"
#include "terrain_engine/TestMap.h"

#include <GeographicLib/Geocentric.hpp>
#include <osg/TriangleFunctor>
#include <osgText/Text>

#include <random>

using namespace testmap;

namespace {

using HeightFunction = std::function<float(double, double)>;
using Triangle = std::array<osg::Vec3d, 3>;
using Outline = std::vector<osg::Vec3d>;

// Samples lie on the borders too, so 17 points make 16 steps, and neighbouring tiles sample their
// shared edge at the same places. Row 0 is the southern edge.
osg::ref_ptr<osg::HeightField> sample(const TileKey& key, const HeightFunction& height, unsigned size = 17)
{
    const GeoExtent& extent = key.getExtent();
    auto field = HeightFieldUtils::createReferenceHeightField(extent, size, size);
    for (unsigned row = 0; row < size; ++row)
        for (unsigned column = 0; column < size; ++column)
            field->setHeight(column, row,
                             height(extent.xMin() + extent.width() * column / (size - 1),
                                    extent.yMin() + extent.height() * row / (size - 1)));
    return field;
}

/// In world coordinates.
std::vector<Triangle> trianglesOf(TileNode& tile)
{
    struct Collect
    {
        void operator()(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c)
        {
            // Widened to double before the matrix is applied, since world coordinates on a globe
            // are too large for a float to keep centimetres.
            triangles.push_back({osg::Vec3d(a) * toWorld, osg::Vec3d(b) * toWorld, osg::Vec3d(c) * toWorld});
        }
        osg::Matrixd toWorld;
        std::vector<Triangle> triangles;
    };
    osg::TriangleFunctor<Collect> collect;
    collect.toWorld = tile.getMatrix();
    for (const KQGeometry* geometry : findAll<KQGeometry>(tile))
        geometry->accept(collect);
    return collect.triangles;
}

// Half the cross product: its length is the triangle's area, and it points to the side from which
// the corners run counterclockwise. For (0,0,0), (2,0,0), (0,2,0) it is (0,0,2).
osg::Vec3d areaVector(const Triangle& triangle)
{
    return ((triangle[1] - triangle[0]) ^ (triangle[2] - triangle[0])) / 2.0;
}

// The z part of an area vector is the area seen from above, so slopes do not change the sum and
// upright skirts add nothing. Ground that is covered twice counts twice.
double groundArea(TileNode& tile)
{
    double area = 0.0;
    for (const Triangle& triangle : trianglesOf(tile))
        area += std::abs(areaVector(triangle).z());
    return area;
}

// Takes the last geometry found in the tile, so the tile must have at least one.
KQGeometry& surfaceOf(TileNode& tile)
{
    return *findAll<KQGeometry>(tile).back();
}

template <typename Array>
const Array& as(const osg::Array* array)
{
    // Casting a reference makes an array of another type throw instead of being misread. The array
    // itself must exist.
    return dynamic_cast<const Array&>(*array);
}

// Counterclockwise as seen from above, all at one height.
Outline rectangle(double xMin, double yMin, double xMax, double yMax, double z = 0.0)
{
    return {{xMin, yMin, z}, {xMax, yMin, z}, {xMax, yMax, z}, {xMin, yMax, z}};
}

struct Compiler : testing::Test
{
    TileKey key(unsigned lod = 0, unsigned x = 0, unsigned y = 0) const
    {
        return {lod, x, y, map->getProfile()};
    }

    // Without a height function the model gets no elevation data at all, which is a case of its
    // own for the compiler.
    osg::ref_ptr<TileModel> modelOf(const TileKey& key, const HeightFunction& height = nullptr) const
    {
        osg::ref_ptr<TileModel> model = new TileModel(key, 0, MapInfo(map->getProfile()));
        if (height)
            model->elevationData = {sample(key, height), model->tileLocator, false};
        return model;
    }

    osg::ref_ptr<TileNode> compile(const TileModel* model, const Keys& keys = {}, bool optimize = true) const
    {
        const KQTerrainEngineOptions options(optionsOf(keys));
        return osg::ref_ptr(new TileModelCompiler(0, optimize, options))->compile(*model, MapFrame(map));
    }

    // Replaces the fixture's map, so that masks do not pile up from one call to the next. The
    // ground is at 100, whereas outlines are at 0 unless they say otherwise.
    osg::ref_ptr<TileNode> compileMasked(const std::vector<Outline>& outlines, const Keys& keys = {})
    {
        map = flatMap();
        for (const Outline& outline : outlines)
            map->addTerrainMaskLayer(new MaskLayer("hole", map->getSRS(), outline));
        return compile(modelOf(key(), [](double, double) { return 100.0f; }), keys);
    }

    osg::ref_ptr<Map> map = flatMap();
};

TEST_F(Compiler, PutsVerticesOnTheEllipsoidAtTheirScaledHeights)
{
    map = new Map;
    const auto height = [](double x, double y) { return float(3 * x - 2 * y); };
    const TileKey tileKey = key(9, 300, 150);
    const auto tile = compile(modelOf(tileKey, height), {{"vertical_scale", "2"}, {"vertical_offset", "50"}});

    const auto& positions = as<osg::Vec3Array>(surfaceOf(*tile).getVertexArray());
    const auto& attributes = as<osg::Vec4Array>(surfaceOf(*tile).getVertexAttribArray(kUpAttribute));
    const GeoExtent& extent = tileKey.getExtent();
    // Vertices run row by row from the south-west corner. For i = 40 the column is 40 % 17 = 6 and
    // the row is (40 - 6) / 17 = 2.
    for (unsigned i = 0; i < 17 * 17; ++i) {
        const double x = extent.xMin() + extent.width() * (i % 17) / 16;
        const double y = extent.yMin() + extent.height() * (i - i % 17) / 17 / 16;
        osg::Vec3d expected;
        // Forward takes latitude before longitude, hence y first. A height of 10 is expected at 10
        // * 2 + 50 = 70 metres.
        GeographicLib::Geocentric::WGS84().Forward(y, x, height(x, y) * 2 + 50, expected.x(), expected.y(),
                                                   expected.z());
        ASSERT_LT((osg::Vec3d(positions[i]) * tile->getMatrix() - expected).length(), 0.01) << i;
        // The attribute carries the height as sampled, before scale and offset.
        ASSERT_NEAR(attributes[i].w(), height(x, y), 1e-3);
    }
}

TEST_F(Compiler, CoversTheTileWithAGridOfAnySize)
{
    struct Case
    {
        int tileSize;
        float skirtRatio;
        bool patches;
        unsigned vertices, triangles;
    };
    // Size 0 takes the 9 points of the height field, and size 1 is raised to 2. Skirts add 17
    // vertices and 16 quads per edge, so 4 * 17 = 68 vertices and 4 * 16 * 2 = 128 triangles. The
    // largest grid has 67077 vertices with its skirts, more than 16-bit indices can address.
    for (const Case& test : {Case{0, 0, false, 9 * 9, 128},
                             {1, 0, false, 4, 2},
                             {17, 0.05f, false, 289 + 68, 512 + 128},
                             {17, 0.05f, true, 289 + 68, 512 + 128},
                             {257, 0.05f, false, 257 * 257 + 4 * 257, 2 * 256 * 256 + 8 * 256}}) {
        SCOPED_TRACE(test.tileSize);
        KQTerrainEngineOptions options;
        options.tileSize() = test.tileSize;
        options.skirtRatio() = test.skirtRatio;
        options.gpuTessellation() = test.patches;
        const auto model = modelOf(key());
        model->elevationData = {sample(
                                    key(), [](double, double) { return 0.0f; }, 9),
                                model->tileLocator, false};
        const auto tile =
            osg::ref_ptr(new TileModelCompiler(0, true, options))->compile(*model, MapFrame(map));

        EXPECT_EQ(surfaceOf(*tile).getVertexArray()->getNumElements(), test.vertices);
        EXPECT_EQ(surfaceOf(*tile).getPrimitiveSet(0)->getMode(), test.patches ? GL_PATCHES : GL_TRIANGLES);
        EXPECT_EQ(trianglesOf(*tile).size(), test.triangles);
        EXPECT_NEAR(groundArea(*tile), kSide * kSide, 1.0);
    }
}

TEST_F(Compiler, FacesTheSurfaceUpAndTheSkirtsOut)
{
    const auto tile = compile(modelOf(key()));
    for (const Triangle& triangle : trianglesOf(*tile)) {
        const osg::Vec3d normal = areaVector(triangle);
        // Ground triangles must face up. A skirt triangle is upright, so its z is zero and it is
        // tested against the direction away from the tile's middle instead.
        ASSERT_GT(normal.z() != 0.0 ? normal.z() : normal * (triangle[0] - kMiddle), 0.0);
    }
    // The sphere that the depth goes by grows vertex by vertex, so it is somewhat larger than need be.
    const double tightDepth = 0.05 * kSide / std::sqrt(2.0);
    // Half the diagonal of a square is its side over the root of two, so for a side of 16000 the
    // skirt reaches at least 0.05 * 11314 = 566 below the ground.
    EXPECT_THAT(-tile->getCullBox().zMin(),
                testing::AllOf(testing::Ge(tightDepth - 1), testing::Le(1.3 * tightDepth)));
}

TEST_F(Compiler, BreaksASkirtAtAnEdgePointWithoutAVertexAndLowersItsRawHeights)
{
    // Either takes one point from the middle of an edge, and with it the two skirt quads on either side.
    const auto withoutHeightThere = [](double x, double y) {
        // Comparing exactly works because column 5 of 16 steps over 16000 falls on 5000 without
        // rounding.
        return x == 5000 && y == 0 ? NO_DATA_VALUE : 100.0f;
    };
    // The mask straddles the eastern edge around its middle vertex at y = 8000. Its outline is at
    // 100 like the ground, so that nothing but skirts lies lower.
    const std::pair<const char*, osg::ref_ptr<TileNode>> cases[] = {
        {"unsampled", compile(modelOf(key(), withoutHeightThere))},
        {"masked", compileMasked({rectangle(15500, 7700, 16500, 8300, 100)})}};
    constexpr double kGridStep = kSide / 16;
    for (const auto& [name, tile] : cases) {
        SCOPED_TRACE(name);
        int skirtTriangles = 0;
        for (const Triangle& triangle : trianglesOf(*tile)) {
            // The ground is level at 100, so a triangle wholly above 99 is not a skirt.
            if (std::min({triangle[0].z(), triangle[1].z(), triangle[2].z()}) > 99.0)
                continue;
            ++skirtTriangles;
            for (int i = 0; i < 3; ++i) {
                const osg::Vec3d side = triangle[i] - triangle[(i + 1) % 3];
                // A skirt that bridged the missing point would have a side two grid steps long.
                ASSERT_LE(osg::Vec2d(side.x(), side.y()).length(), kGridStep + 0.01) << "across the gap";
            }
        }
        // The two missing quads are two triangles each.
        EXPECT_EQ(skirtTriangles, 128 - 4);

        const KQGeometry& surface = surfaceOf(*tile);
        const auto& positions = as<osg::Vec3Array>(surface.getVertexArray());
        // With no vertical scale and no parent model, both attributes must equal the vertex's own
        // height, at the foot of a skirt as well.
        for (const int attribute : {kUpAttribute, kParentAttribute}) {
            const auto& attributes = as<osg::Vec4Array>(surface.getVertexAttribArray(attribute));
            for (std::size_t i = 0; i < positions.size(); ++i)
                ASSERT_NEAR(attributes[i].w(), (osg::Vec3d(positions[i]) * tile->getMatrix()).z(), 0.01) << i;
        }
    }
}

TEST_F(Compiler, HangsNoSkirtFromAPoleAndNoneDeeperThanItsTileIsWide)
{
    // A row of tiles at a pole narrows to a point, where all of them meet.
    map = new Map;
    struct Case
    {
        const char* name;
        unsigned y;
        unsigned skirtVertices, skirtTriangles;
    };
    double equatorDepth = 0.0;
    // Level 8 has 256 rows, so 0 and 255 touch the poles and 127 lies beside the equator. A pole
    // tile has skirts on three edges: 3 * 17 = 51 vertices and 3 * 16 * 2 = 96 triangles. The
    // equator comes first because the others are compared with its depth.
    for (const Case& test :
         {Case{"equator", 127, 68, 128}, {"north pole", 0, 51, 96}, {"south pole", 255, 51, 96}}) {
        SCOPED_TRACE(test.name);
        const auto tile = compile(modelOf(key(8, 300, test.y), [](double, double) { return 0.0f; }));
        const KQGeometry& surface = surfaceOf(*tile);
        const auto& positions = as<osg::Vec3Array>(surface.getVertexArray());
        const auto& up = as<osg::Vec4Array>(surface.getVertexAttribArray(kUpAttribute));
        const auto& unit = as<osg::Vec2Array>(surface.getTexCoordArray(0));
        constexpr unsigned kGrid = 17 * 17;
        EXPECT_EQ(positions.size() - kGrid, test.skirtVertices);
        EXPECT_EQ(trianglesOf(*tile).size() - 2 * 16 * 16, test.skirtTriangles);

        double deepest = 0.0;
        // Skirt vertices follow the grid's in the arrays. Their texture coordinates run from 0 to
        // 1 across the tile, so 16 times that gives the grid point each hangs from.
        for (unsigned i = kGrid; i < positions.size(); ++i) {
            // From the point of the grid that it hangs from to the one facing it across the tile; a corner
            // hangs a skirt for each of its two edges.
            const auto column = unsigned(std::lround(unit[i].x() * 16));
            const auto row = unsigned(std::lround(unit[i].y() * 16));
            const auto distance = [&](unsigned toColumn, unsigned toRow) {
                return (positions[toRow * 17 + toColumn] - positions[row * 17 + column]).length();
            };
            double width = 0.0;
            if (column == 0 || column == 16)
                width = distance(16 - column, row);
            // A corner lies on two edges, and the arrays do not tell which of them this vertex
            // belongs to, so the larger width is the limit.
            if (row == 0 || row == 16)
                width = std::max(width, double(distance(column, 16 - row)));
            // The ground is at height 0, so the lowered height is the depth with its sign turned.
            const double depth = -up[i].w();
            ASSERT_LE(depth, width * 1.001 + 0.01) << column << ", " << row;
            deepest = std::max(deepest, depth);
        }
        if (test.y == 127)
            equatorDepth = deepest;
        // Where the tile is wide enough, the skirt is as deep as anywhere.
        EXPECT_GT(deepest, 0.5 * equatorDepth);
    }
}

TEST_F(Compiler, SplitsQuadsAlongTheirMoreLevelDiagonalWhenAsked)
{
    // Just the south-west corner is raised. With two points a side the tile is a single quad, with
    // one diagonal level at 0 and the other running down from the peak.
    const auto model = modelOf(key(), [](double x, double y) { return x + y == 0 ? 100.0f : 0.0f; });
    const auto trianglesOnThePeak = [&](bool optimize) {
        const auto triangles =
            trianglesOf(*compile(model, {{"tile_size", "2"}, {"skirt_ratio", "0"}}, optimize));
        return std::count_if(triangles.begin(), triangles.end(),
                             [](const Triangle& t) { return t[0].z() + t[1].z() + t[2].z() > 0; });
    };
    // Split along the level diagonal, the peak belongs to one triangle; split through the peak, it
    // belongs to both.
    EXPECT_EQ(trianglesOnThePeak(true), 1);
    EXPECT_EQ(trianglesOnThePeak(false), 2);
}

TEST_F(Compiler, TakesNormalsFromTheSlopeUnlessThereIsANormalMap)
{
    const auto model = modelOf(key(), [](double x, double) { return float(x); });
    // The ground rises one metre per metre eastwards, so its normal leans west by 45 degrees.
    const osg::Vec3 ofSlope = osg::Vec3(-1, 0, 1) / std::sqrt(2.0f);
    const auto tile = compile(model);
    for (const osg::Vec3& normal : as<osg::Vec3Array>(surfaceOf(*tile).getNormalArray()))
        ASSERT_GT(normal * ofSlope, 0.9999f);

    // The same field serves as normal data, so the slope is unchanged and only the presence of
    // that data can turn the vertex normals straight up.
    model->normalData = {model->elevationData.hf, model->tileLocator, false};
    EXPECT_EQ(as<osg::Vec3Array>(surfaceOf(*compile(model)).getNormalArray()).at(20), osg::Z_AXIS);
}

TEST_F(Compiler, GivesNeighboursTheSameNormalsOnTheirSharedEdge)
{
    const auto height = [](double x, double y) { return float(200 * std::sin(x / 500) * std::cos(y / 700)); };
    const auto normalsOf = [&](const TileKey& tileKey) {
        const auto model = modelOf(tileKey, height);
        // An edge normal needs heights from beyond the edge, so the four side neighbours are
        // supplied. Diagonal ones are not, and the comparison below leaves the corners out.
        for (const auto& [x, y] : {std::pair(-1, 0), {1, 0}, {0, -1}, {0, 1}})
            model->elevationData.neighbors.setNeighbor(x, y, sample(tileKey.createNeighborKey(x, y), height));
        const auto tile = compile(model, {{"normalize_edges", "true"}, {"vertical_scale", "3"}});
        return as<osg::Vec3Array>(surfaceOf(*tile).getNormalArray()).asVector();
    };
    const auto own = normalsOf(key(2, 1, 1)), east = normalsOf(key(2, 2, 1)), south = normalsOf(key(2, 1, 2));
    for (unsigned k = 1; k < 16; ++k) {
        // Column 16 of this tile is column 0 of the eastern one. Vertex rows count from the south
        // but tile rows from the north, so this tile's row 0 is row 16 of the tile with the next
        // higher y.
        EXPECT_LT((own[k * 17 + 16] - east[k * 17]).length(), 1e-4) << k;
        EXPECT_LT((own[k] - south[16 * 17 + k]).length(), 1e-4) << k;
    }
}

TEST_F(Compiler, CarriesTheParentsHeightsForMorphing)
{
    const auto parent = modelOf(key(), [](double x, double) { return float(x / 100); });
    const auto child = modelOf(key(1, 1, 0), [](double, double) { return 7.0f; });
    child->parentModel = parent.get();
    const auto firstHeight = [&](const char* tileSize) {
        const auto tile = compile(child, {{"tile_size", tileSize}});
        return as<osg::Vec4Array>(surfaceOf(*tile).getVertexAttribArray(kParentAttribute))[0].w();
    };
    // The child is the north-east quarter, so its first vertex is at x = 8000, where the parent's
    // height is 8000 / 100 = 80. Sixteen points make 15 steps, which do not halve evenly, and then
    // the tile's own height of 7 is carried.
    EXPECT_FLOAT_EQ(firstHeight("17"), 80.0f);
    EXPECT_FLOAT_EQ(firstHeight("16"), 7.0f);
}

TEST_F(Compiler, SkipsAColourRecordWithoutALocator)
{
    const auto model = modelOf(key(1, 1, 0));
    const auto image = paint(kRed)->createImage(key(), nullptr);
    const auto lower = addImage(*map, paint(kRed)), upper = addImage(*map, paint(kRed));
    // The lower layer has no locator and must be dropped with a single warning. The upper one has
    // the locator of the whole level 0 tile and takes the first set of texture coordinates.
    model->colorData[lower->getUID()] = {lower, 0, image, nullptr, false};
    model->colorData[upper->getUID()] = {upper, 1, image, modelOf(key())->tileLocator, true};

    const support::CapturedLog log;
    const auto tile = compile(model);
    EXPECT_THAT(log.warnings(), testing::ElementsAre(testing::HasSubstr("wasn't a GeoLocator")));
    // The tile is the north-east quarter of the image that is left.
    EXPECT_EQ(as<osg::Vec2Array>(surfaceOf(*tile).getTexCoordArray(0))[0], osg::Vec2(0.5f, 0.5f));
}

TEST_F(Compiler, CutsExactlyTheMasksOut)
{
    struct Case
    {
        const char* name;
        std::vector<Outline> outlines;
        double holeArea;
    };
    // The overlapping squares share 2000 * 2000, so 32e6 - 4e6 = 28e6 remains. The concave outline
    // is a square of 64e6 less a notch of 8000 * 4000 / 2 = 16e6. The far-flung triangle covers
    // all of the tile north of 8500.
    const Case cases[] = {
        {"between grid lines", {rectangle(3300, 4100, 7700, 9200)}, 4400.0 * 5100},
        {"on grid lines", {rectangle(3000, 4000, 7000, 9000)}, 4000.0 * 5000},
        {"within one quad", {rectangle(3300, 4100, 3400, 4200)}, 100.0 * 100},
        {"over a corner", {rectangle(-500, -500, 2500, 1500)}, 2500.0 * 1500},
        {"right across", {rectangle(-500, 3300, 17000, 5500)}, kSide * 2200},
        {"over all", {rectangle(-500, -500, 17000, 17000)}, kSide * kSide},
        {"beside the tile", {rectangle(17000, 1000, 18000, 2000)}, 0},
        {"two in a row",
         {rectangle(1100, 1100, 1300, 1300), rectangle(9100, 1100, 9300, 1300)},
         2 * 200.0 * 200},
        {"two that overlap", {rectangle(1100, 1100, 5100, 5100), rectangle(3100, 3100, 7100, 7100)}, 28e6},
        {"concave",
         {{{1500, 1500, 0}, {9500, 1500, 0}, {5500, 3500, 0}, {9500, 9500, 0}, {1500, 9500, 0}}},
         48e6},
        {"repeated point", {{{1500, 1500, 0}, {1500, 1500, 0}, {5500, 1500, 0}, {1500, 5500, 0}}}, 8e6},
        {"far-flung", {{{-1e9, 8500, 0}, {1e9, 8500, 0}, {0, 1e9, 0}}}, kSide * 7500},
        {"no area", {{{1500, 1500, 0}, {2500, 2500, 0}, {3500, 3500, 0}}, {{1500, 1500, 0}}, {}}, 0}};
    // The ground slopes down to outlines at height 0, which does not alter its area seen from
    // above.
    for (const Case& test : cases)
        EXPECT_NEAR(kSide * kSide - groundArea(*compileMasked(test.outlines)), test.holeArea, 200.0)
            << test.name;
}

TEST_F(Compiler, CutsOutlinesOfManyShapes)
{
    std::mt19937 random(1);
    const auto between = [&](double least, double most) {
        // Scales the generator's 32 bits to a fraction below 1. With the fixed seed, each run
        // draws the same shapes.
        return least + (most - least) * random() / 0x1p32;
    };
    for (int round = 0; round < 100; ++round) {
        // A star about a centre never crosses itself. The four tiles together hold all of it.
        const osg::Vec3d centre(between(6000, 10000), between(6000, 10000), 0);
        const double size = between(50, 5500);
        Outline outline(5 + round % 40);
        for (std::size_t i = 0; i < outline.size(); ++i) {
            // The shift stays below 0.8 of a step, so the angles keep their order. The radius is
            // at most 5500 about a centre between 6000 and 10000, which leaves the star within 500
            // to 15500.
            const double angle = 2 * M_PI * (i + between(0, 0.8)) / outline.size();
            outline[i] = centre + osg::Vec3d(std::cos(angle), std::sin(angle), 0) * between(0.3, 1) * size;
        }
        double holeArea = 0.0;
        // Sums a fan of triangles about the centre. Even with five points a step is less than 1.8
        // * 72 = 130 degrees, under half a turn, so each area is positive.
        for (std::size_t i = 0; i < outline.size(); ++i)
            holeArea += areaVector({centre, outline[i], outline[(i + 1) % outline.size()]}).z();

        map = flatMap();
        map->addTerrainMaskLayer(new MaskLayer("hole", map->getSRS(), outline));
        double area = 0.0;
        for (unsigned quadrant = 0; quadrant < 4; ++quadrant)
            area += groundArea(*compile(modelOf(key().createChildKey(quadrant))));
        EXPECT_NEAR(kSide * kSide - area, holeArea, 200.0) << "round " << round;
    }
}

TEST_F(Compiler, LeadsTheGroundToTheHeightsOfAMasksOutline)
{
    // The outline's height is x / 100 throughout. It starts west of the tile, so where it enters
    // at x = 0 the height has to be interpolated between its corners.
    const Outline ramp = {{-4000, 3300, -40}, {5500, 3300, 55}, {5500, 6600, 55}, {-4000, 6600, -40}};
    const auto tile = compileMasked({ramp}, {{"skirt_ratio", "0"}});
    int onOutline = 0;
    for (const Triangle& triangle : trianglesOf(*tile)) {
        for (const osg::Vec3d& point : triangle) {
            // The hole itself is cut away, so the vertices left within this box, which is one
            // metre wider than the outline, are those on the outline. Skirts are off, as their
            // lower ends would fit neither height.
            const bool isOnOutline = point.x() < 5501 && std::abs(point.y() - 4950) < 1651;
            onOutline += isOnOutline;
            ASSERT_NEAR(point.z(), isOnOutline ? point.x() / 100 : 100.0, 0.01)
                << point.x() << ' ' << point.y();
        }
    }
    // Without this, a tile in which no vertex follows the outline could pass.
    EXPECT_GT(onOutline, 0);
}

TEST_F(Compiler, LabelsTilesWhenDebugging)
{
    const auto labelOf = [](TileNode& tile) {
        return findAll<osgText::Text>(tile).at(0)->getText().createUTF8EncodedString();
    };
    const Keys debug = {{"debug", "true"}, {"skirt_ratio", "0"}};
    EXPECT_EQ(labelOf(*compileMasked({}, debug)), "0/0/0\nmin=100\nmax=100");
    // This mask covers the whole tile, so there are no heights left to give a range of.
    EXPECT_EQ(labelOf(*compileMasked({rectangle(-1, -1, 2e4, 2e4)}, debug)), "0/0/0\n(empty)");
}

} // namespace
