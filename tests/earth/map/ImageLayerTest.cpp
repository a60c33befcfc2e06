/*
 * Reads images from image layers for chosen keys and checks their colours, transparency, tile
 * requests and settings. Scripted Mercator sources serve where a test has to see the requests or
 * make one fail, and a small grid read through GDAL gives known values. createImage() yields a
 * picture that fits the key, while createImageInNativeProfile() yields a mosaic in the source's
 * own profile. One test covers elevation too, since both kinds of layer follow the same rule for
 * showing a coarse world.
 */
#include "earth/map/ImageLayer.h"

#include "support/CapturedLog.h"
#include "support/Files.h"
#include "support/Rasters.h"
#include "support/ScriptedSource.h"

#include <gmock/gmock.h>
#include <osg/Texture2D>

#include <future>

using namespace osgEarth;
using namespace support;

namespace {

const osg::Vec4 kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1);

osg::ref_ptr<ImageLayer> opened(osg::ref_ptr<ImageLayer> layer)
{
    EXPECT_TRUE(layer->open(Profile::globalGeodetic()));
    return layer;
}

osg::ref_ptr<ScriptedSource> mercatorSource()
{
    osg::ref_ptr source = new ScriptedSource;
    source->profile = Profile::sphericalMercator();
    return source;
}

std::string bytesOf(const GeoImage& image)
{
    return {reinterpret_cast<const char*>(image.getImage()->data()), image.getImage()->getTotalSizeInBytes()};
}

TEST(ImageLayer, AMercatorMosaicHoldsJustTheTilesUnderTheKeyDownToMaxDataLevel)
{
    const osg::ref_ptr source = mercatorSource();
    const auto layer = opened(source->createImageLayer(layerOptions("", "", {{"max_data_level", "3"}})));

    // From 45 to 90 degrees east, and from the equator to 45 north, which is just beyond the first row.
    const GeoImage mosaic = layer->createImageInNativeProfile(keyAt(2, 50, 10));
    ASSERT_TRUE(mosaic.valid());
    EXPECT_TRUE(mosaic.getExtent().getSRS()->isSphericalMercator());
    EXPECT_EQ(mosaic.getImage()->getPixelFormat(), GLenum(GL_RGB));
    EXPECT_FALSE(layer->createImageInNativeProfile(keyAt(3, 50, 10)).valid());
    // Mercator level 3 has eight columns of 45 degrees, so column 5 spans 45 to 90 east. Row 3
    // ends at about 41 north, so the strip up to 45 needs row 2 as well. The deeper key must not
    // have added a request.
    EXPECT_THAT(source->requests(),
                testing::ElementsAre(TileKey(3, 5, 2, source->profile), TileKey(3, 5, 3, source->profile)));
}

TEST(ImageLayer, MercatorEndsShortOfThePoles)
{
    const auto layer = opened(mercatorSource()->createImageLayer());
    // This tile runs from 78.75 to 90 north, and Mercator ends at about 85.05. Row 1 lies near the
    // southern edge and has data; row 14 lies beyond the limit. The level 7 key begins at 88.6 and
    // gets no image.
    const GeoImage straddling = layer->createImage(keyAt(4, 10, 85));
    ASSERT_TRUE(straddling.valid());
    EXPECT_EQ(straddling.getImage()->getColor(8, 1).a(), 1.0f);
    EXPECT_EQ(straddling.getImage()->getColor(8, 14).a(), 0.0f);
    EXPECT_FALSE(layer->createImage(keyAt(7, 10, 89)).valid());
}

TEST(TerrainLayer, ASmallMapShowsAWorldThatIsCoarserThanItsFirstTile)
{
    // The map is 10 km wide, while a Mercator tile at level 3 is some 5,000 km wide. The root has
    // to accept such coarse data or the map would show nothing, and its children refuse it because
    // they would add no detail.
    const auto site = Profile::create({SpatialReference::get("EPSG:32617"), 500e3, 4000e3, 510e3, 4010e3});
    const TileKey root(0, 0, 0, site);
    const osg::ref_ptr source = mercatorSource();
    source->deepestLevel = 3;
    const auto images = source->createImageLayer();
    const auto heights = source->createElevationLayer();
    ASSERT_TRUE(images->open(site) && heights->open(site));

    const auto field = HeightFieldUtils::createReferenceHeightField(root.getExtent(), 3, 3);
    for (const TileKey& key : {root, root.createChildKey(0)}) {
        EXPECT_EQ(images->createImage(key).valid(), key == root);
        EXPECT_EQ(populateHeightField({heights}, *field, key, INTERP_BILINEAR, nullptr), key == root);
    }
}

TEST(ImageLayer, AnAncestorStandsInForAFailedTileOfAMosaic)
{
    const osg::ref_ptr source = mercatorSource();
    source->colour = [](double x, double) { return x < 5.1e6 ? kRed : kBlue; };
    source->script = [](const TileKey& key) {
        return key.str() == "3/5/2" ? ScriptedSource::FAIL : ScriptedSource::ANSWER;
    };

    const osg::ref_ptr progress = new ProgressCallback;
    const GeoImage mosaic =
        opened(source->createImageLayer())->createImageInNativeProfile(keyAt(2, 50, 10), progress);
    ASSERT_TRUE(mosaic.valid());
    EXPECT_EQ(mosaic.getImage()->getColor(4, 24), kBlue);
    EXPECT_TRUE(progress->needsRetry());
}

TEST(ImageLayer, NoDataIsTransparentWithoutADarkFringeAndCoveragesAreNotMixed)
{
    const TempFolder folder;
    const std::string grid =
        folder.write("classes.asc", "ncols 3 nrows 1 xllcorner 10 yllcorner 10 cellsize 30 "
                                    "NODATA_value 0\n100 200 0\n");
    for (const bool isCoverage : {false, true}) {
        const auto layer =
            opened(new ImageLayer(layerOptions("gdal", grid, {{"coverage", toString(isCoverage)}})));
        const GeoImage geoImage = layer->createImage(keyAt(0, 10, 10));
        ASSERT_TRUE(geoImage.valid());
        const osg::Image& image = *geoImage.getImage();

        std::set<int> greys;
        for (int s = 0; s < image.s(); ++s)
            greys.insert(*image.data(s, 160));
        // The row crosses opaque and transparent pixels alike, so a minimum of 100 shows that
        // pixels without data did not keep the marker's 0. Blending adds greys between 100 and 200
        // to a picture, but a coverage must keep just those two.
        EXPECT_EQ(*greys.begin(), 100);
        EXPECT_EQ(greys.size() == 2, isCoverage);
        // At 256 pixels for 180 degrees, column 50 lies at 35.5 east, in the cell of 100, and
        // column 135 at 95.3, in the cell without data.
        EXPECT_EQ(image.getColor(50, 160).a(), 1.0f);
        EXPECT_EQ(image.getColor(135, 160).a(), 0.0f);
    }
}

TEST(ImageLayer, ThreadsGetTheSameTilesAsOne)
{
    const auto layer = opened(new ImageLayer(layerOptions("gdal", builtFile("data/world.tif"))));
    const auto readAll = [&] {
        std::string bytes;
        for (const TileKey& key : Profile::globalGeodetic()->getAllKeysAtLOD(2))
            bytes += bytesOf(layer->createImage(key));
        return bytes;
    };

    // Declared after the layer, so that the futures, which wait for their threads on destruction,
    // go first and no thread outlives what it reads.
    std::vector<std::future<std::string>> threads(4);
    for (auto& thread : threads)
        thread = std::async(std::launch::async, readAll);
    const std::string expected = readAll();
    for (auto& thread : threads)
        EXPECT_TRUE(thread.get() == expected);
}

TEST(ImageLayer, KeepsItsSettingsAndWarnsOnceOfEachBadOne)
{
    const CapturedLog log;
    const osg::ref_ptr layer = new ImageLayer(layerOptions(
        "gdal", "a.tif",
        {{"opacity", "7"}, {"min_level", "-1"}, {"min_filter", "NEAREST"}, {"texture_compression", "dxt5"}}));
    EXPECT_EQ(layer->getOpacity(), 1.0f);
    layer->setOpacity(0.25f);
    layer->setVisible(false);
    EXPECT_THAT(log.warnings(), testing::UnorderedElementsAre(testing::HasSubstr("opacity"),
                                                              testing::HasSubstr("min_level")));

    // Built from the first layer's configuration, which therefore has to include what the setters
    // changed.
    const osg::ref_ptr again = new ImageLayer(ConfigOptions(layer->getConfig()));
    const osg::ref_ptr texture = new osg::Texture2D;
    again->applyTextureCompressionMode(texture);
    EXPECT_EQ(texture->getInternalFormatMode(), osg::Texture::USE_S3TC_DXT5_COMPRESSION);
    EXPECT_EQ(*again->getImageLayerOptions().minFilter(), osg::Texture::NEAREST);
    EXPECT_EQ(again->getOpacity(), 0.25f);
    EXPECT_FALSE(again->getVisible());
    EXPECT_EQ(again->getConfig().value("url"), "a.tif");
}

} // namespace
