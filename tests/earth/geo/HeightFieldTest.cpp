/*
 * Checks the sampling, sub-sampling, normals and horizon culling of height grids, and the copying
 * of pixels, against values worked out by hand. The grids come from fieldOf, which samples a
 * formula at each post, so the expected result follows from the formula. Each test builds its own
 * data and depends on no other.
 */
#include "earth/geo/HeightFieldUtils.h"
#include "earth/geo/ImageUtils.h"

#include <gtest/gtest.h>

#include <functional>

using namespace osgEarth;
using namespace osgEarth::HeightFieldUtils;

namespace {

// Posts lie on both edges, so 5 of them over 8 metres stand 2 metres apart, and row 0 is the south
// edge. The size must be at least 2, since 1 would divide zero by zero.
osg::ref_ptr<osg::HeightField> fieldOf(const GeoExtent& extent, unsigned size,
                                       const std::function<double(double, double)>& heightAt)
{
    osg::ref_ptr<osg::HeightField> field = createReferenceHeightField(extent, size, size);
    for (unsigned row = 0; row < size; ++row)
        for (unsigned column = 0; column < size; ++column)
            field->setHeight(column, row,
                             float(heightAt(extent.xMin() + extent.width() * column / (size - 1),
                                            extent.yMin() + extent.height() * row / (size - 1))));
    return field;
}

GeoExtent metres(double west, double south, double east, double north)
{
    return {SpatialReference::get("EPSG:32616"), west, south, east, north};
}

} // namespace

TEST(HeightField, InterpolatesAsAskedAndNeverBlendsInMissingData)
{
    const auto saddle = fieldOf(metres(0, 0, 1, 1), 2, [](double x, double y) { return 100 * x * y; });
    // Bilinear gives 100 * 0.75 * 0.5 = 37.5. Split along the diagonal from south-west to
    // north-east, the height is 100 * y below it and 100 * x above it, hence 50 and 25.
    EXPECT_EQ(getHeightAtNormalizedLocation(saddle, 0.75, 0.5, INTERP_BILINEAR), 37.5f);
    EXPECT_EQ(getHeightAtNormalizedLocation(saddle, 0.75, 0.5, INTERP_TRIANGULATE), 50.0f);
    EXPECT_EQ(getHeightAtNormalizedLocation(saddle, 0.25, 0.5, INTERP_TRIANGULATE), 25.0f);
    EXPECT_EQ(getHeightAtNormalizedLocation(saddle, 0.75, 0.6, INTERP_NEAREST), 100.0f);
    EXPECT_EQ(getHeightAtNormalizedLocation(saddle, 7.0, NAN, INTERP_BILINEAR), 0.0f);

    saddle->setHeight(0, 0, NO_DATA_VALUE);
    EXPECT_EQ(getHeightAtNormalizedLocation(saddle, 0.1, 0.1, INTERP_BILINEAR), NO_DATA_VALUE);
    // The missing post weighs 0.0625, so the others are scaled up: 56.25 / 0.9375 = 60.
    EXPECT_FLOAT_EQ(getHeightAtNormalizedLocation(saddle, 0.75, 0.75, INTERP_BILINEAR), 60.0f);
}

TEST(HeightField, ASubSampleKeepsTheSlope)
{
    const auto plane = [](double x, double y) { return x + 10 * y; };
    const GeoExtent whole = metres(0, 0, 8, 8), part = metres(4, 0, 8, 4);
    // Every second post of the part falls midway between posts of the whole, where bilinear
    // interpolation still reproduces a plane exactly.
    EXPECT_EQ(createSubSample(fieldOf(whole, 5, plane), whole, part, INTERP_BILINEAR)->getHeightList(),
              fieldOf(part, 5, plane)->getHeightList());
}

TEST(HeightField, NormalsLeanDownhillAndSeeTheirNeighbours)
{
    // A valley along the tile's south edge, whose sides rise at 45 degrees.
    const auto valley = [](double, double y) { return std::abs(y); };
    const GeoExtent extent = metres(0, 0, 40, 40);
    HeightFieldNeighborhood fields;
    fields.setNeighbor(0, 0, fieldOf(extent, 5, valley));
    // The map is built anew at each call, so a neighbour set later takes effect.
    const auto normalAt = [&](int column, int row) {
        const osg::Vec4 texel = convertToNormalMap(fields, extent.getSRS())->getColor(column, row);
        return osg::Vec3(texel.x(), texel.y(), texel.z()) * 2.0f - osg::Vec3(1, 1, 1);
    };
    const osg::Vec3 downhill = osg::Vec3(0, -1, 1) / std::sqrt(2.0f);
    EXPECT_LT((normalAt(2, 2) - downhill).length(), 0.01);
    EXPECT_LT((normalAt(2, 0) - downhill).length(), 0.01);

    // The posts 10 metres to either side of the shared edge now both stand at 10, so the slopes
    // cancel.
    fields.setNeighbor(0, 1, fieldOf(metres(0, -40, 40, 0), 5, valley));
    EXPECT_LT((normalAt(2, 0) - osg::Z_AXIS).length(), 0.01);
}

TEST(HeightField, ATileIsCulledOnlyBeyondTheHorizon)
{
    const SpatialReference* wgs84 = SpatialReference::wgs84();
    const auto plateau = [](double, double) { return 8000.0; };
    const std::optional<ClusterCullingCone> cone =
        createClusterCullingCone(fieldOf({wgs84, 0, 0, 1, 1}, 3, plateau), wgs84->getEllipsoid(), 1.0f);
    ASSERT_TRUE(cone);

    // From a height h, the horizon is acos(R / (R + h)) away: 2.9 degrees for the plateau, 75.5 from 3 R.
    const std::tuple<double, double, bool> cases[] = {{0.5, 2, false},    {3.8, 2, false},
                                                      {10, 2, true},      {79, 1.91e7, false},
                                                      {90, 1.91e7, true}, {180, 1e3, true}};
    // The tile ends at 1 degree: from 79 the gap of 78 is within 75.5 + 2.9 = 78.4, from 90 the
    // gap of 89 is not.
    for (const auto& [longitude, height, culled] : cases) {
        osg::Vec3d eye;
        wgs84->transformToWorld({longitude, 0.5, height}, eye);
        EXPECT_EQ(cone->hides(eye), culled) << longitude;
    }
    EXPECT_FALSE(
        createClusterCullingCone(fieldOf({wgs84, 0, -90, 180, 90}, 3, plateau), wgs84->getEllipsoid(), 1.0f));
}

TEST(ImageUtils, CopiesEveryByteExactlyAndSpotsASingleClearPixel)
{
    const osg::ref_ptr<osg::Image> from = ImageUtils::createEmptyImage(256, 1),
                                   to = ImageUtils::createEmptyImage(256, 1);
    for (int s = 0; s < 256; ++s) {
        *reinterpret_cast<osg::Vec4ub*>(from->data(s)) = osg::Vec4ub(s, s, s, 255);
        ImageUtils::PixelWriter{to}(ImageUtils::PixelReader(from)(s, 0), s, 0);
    }
    EXPECT_TRUE(std::equal(from->data(), from->data() + from->getTotalSizeInBytes(), to->data()));
    EXPECT_FALSE(ImageUtils::hasTransparency(to));
    // One step below opaque and in the last pixel, so the search must reach the end.
    to->data(255)[3] = 254;
    EXPECT_TRUE(ImageUtils::hasTransparency(to));
}
