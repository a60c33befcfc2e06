// One picture, supplied in every way, must land in the same place. GDAL's tools make the copies, and each
// pixel's colour is known from its longitude and latitude.

#include "earth/map/ImageLayer.h"
#include "earth/sources/Georeference.h"
#include "support/CapturedLog.h"
#include "support/Files.h"
#include "support/OffscreenViewer.h"
#include "support/Rasters.h"
#include "support/TileServer.h"

#include <gmock/gmock.h>

using namespace osgEarth;
using namespace support;

namespace {

constexpr int kSize = 256;
constexpr double kWest = -85.0, kNorth = 37.0; // and a degree each way
constexpr unsigned kDeepestLevel = 8;
// Mercator level 9 has 512 tiles round the world, as has level 8 of the geodetic profile, which
// starts with two. The result is about 305.7 metres.
constexpr double kMercatorPixel = 2 * M_PI * 6378137.0 / kSize / 512; // metres, at level 9

/// Red and green rise and fall by 8 a pixel, so that a shift of a fraction of one shows.
osg::Vec3 colourAt(double column, double row)
{
    // A triangle wave from 0 to 252.8 that repeats after 64 pixels: column 40 leaves a remainder
    // of -24 and so gives 189.6. Blue only climbs, from 100 to 228 across the picture, which tells
    // one period from the next.
    const auto wave = [](double pixel) { return 7.9 * std::abs(std::remainder(pixel, 64.0)); };
    return osg::Vec3(wave(column), wave(row), 100.0 + (column + row) / 4.0);
}

class Placement : public testing::Test
{
protected:
    Placement()
    {
        const std::string plain =
            _folder.write("plain.ppm", pictureBytes(kSize, kSize, [](int column, int row) {
                              // Colours are taken at pixel centres. The half added to each makes
                              // it round, as the conversion to bytes cuts off the fraction.
                              const osg::Vec3 colour =
                                  colourAt(column + 0.5, row + 0.5) + osg::Vec3(0.5, 0.5, 0.5);
                              return osg::Vec3ub(colour.x(), colour.y(), colour.z());
                          }));
        runTool("gdal_translate -a_srs EPSG:4326 -a_ullr -85 37 -84 36", {plain, _picture});
    }

    std::string convert(const std::string& tool, const std::string& name, const std::string& from = {})
    {
        runTool(tool, {from.empty() ? _picture : from, _folder.file(name)});
        return _folder.file(name);
    }

    /// The tiler rounds to whole pixels, so it is given a copy with the pixels of its deepest tiles and a
    /// wide margin.
    std::string cutIntoTiles(const std::string& srs, double pixelSize, const std::string& options,
                             const std::string& name)
    {
        const std::string size = ' ' + toString(pixelSize);
        // -tap puts the edges of the copy on whole multiples of the pixel size, so that its pixels
        // fall on those of the deepest tiles and the tiler can take them over with -r near.
        // -dstalpha makes the margin transparent.
        const std::string aligned =
            convert("gdalwarp -r bilinear -dstalpha -tap -te_srs EPSG:4326 -te -86 35 -83 38 -t_srs " + srs +
                        " -tr" + size + size,
                    name + ".tif");
        return convert("gdal2tiles.py -w none -r near " + options, name, aligned);
    }

    osg::ref_ptr<ImageLayer> open(const ConfigOptions& options)
    {
        osg::ref_ptr layer = new ImageLayer(options);
        EXPECT_TRUE(layer->open(_profile));
        return layer;
    }

    /// Inside the picture, the colours are right; outside, the image is transparent but not dark.
    static void expectInPlace(const GeoImage& geoImage)
    {
        ASSERT_TRUE(geoImage.valid());
        const osg::Image& image = *geoImage.getImage();
        const Georeference place(geoImage.getExtent(), image.s(), image.t());
        double error = 0.0;
        int inside = 0, wrongAlpha = 0, dark = 0;
        for (int t = 0; t < image.t(); t += 3) {
            for (int s = 0; s < image.s(); s += 3) {
                const GeoPoint point = GeoPoint(place.getSRS(), place.toCoordinates({s + 0.5, t + 0.5}))
                                           .transform(SpatialReference::wgs84());
                // Position in the picture's own pixels, with rows counted from the north: 84.5
                // west and 36.25 north give column 128 and row 192. The depth is the distance to
                // the nearest edge, here 64, and is negative outside.
                const double column = (point.x() - kWest) * kSize, row = (kNorth - point.y()) * kSize;
                const double depth = std::min({column, row, kSize - column, kSize - row});
                const osg::Vec4 seen = image.getColor(s, t) * 255.0f;
                // Alpha may be blended within three pixels of an edge, so it is not judged there.
                // Blue is at least 100 in the picture, so a lower value reveals colour mixed with
                // black.
                dark += std::abs(depth) < 3.0 && seen.b() < 90.0f;
                wrongAlpha += (depth < -3.0 && seen.a() > 0.0f) || (depth > 3.0 && seen.a() < 254.5f);
                if (depth > 3.0) {
                    error += (osg::Vec3(seen.r(), seen.g(), seen.b()) - colourAt(column, row)).length();
                    ++inside;
                }
            }
        }
        // Keeps the average below from resting on a few pixels or dividing by zero.
        ASSERT_GT(inside, 100);
        EXPECT_LT(error / inside, 2.0) << "a quarter of a pixel";
        EXPECT_EQ(wrongAlpha, 0);
        EXPECT_EQ(dark, 0);
    }

    /// Checks the tiles at two corners, and that the terrain would refine down to them and no further.
    void expectInPlace(const std::string& name, const ConfigOptions& options)
    {
        SCOPED_TRACE(name);
        const osg::ref_ptr<ImageLayer> layer = open(options);
        // Each tile crosses two edges of the picture, so both its inside and its outside get
        // checked: the first spans 85.08 to 84.38 west and 36.56 to 37.27 north.
        for (const TileKey& key : {keyAt(kDeepestLevel, -84.9, 36.9), keyAt(kDeepestLevel, -84.1, 36.1)}) {
            const GeoImage image = layer->createImage(key);
            EXPECT_EQ(image.getExtent(), key.getExtent());
            expectInPlace(image);
            expectInPlace(layer->createImageInNativeProfile(key));
            if (image.valid())
                keepPicture(*image.getImage(), "placement-" + name);
        }
        // Coarser levels have to give an image all the way up, or the terrain would not refine
        // down to the picture.
        for (unsigned level = 0; level < kDeepestLevel; ++level)
            EXPECT_TRUE(layer->createImage(keyAt(level, -84.5, 36.5)).valid()) << level;
        EXPECT_FALSE(layer->createImage(keyAt(kDeepestLevel + 1, -84.5, 36.5)).valid());
        EXPECT_FALSE(layer->createImage(keyAt(kDeepestLevel, -80.0, 36.5)).valid());
        EXPECT_EQ(_log.text(), "");
    }

    // Declared first because the path and the server below use it; on destruction it goes last,
    // after the server.
    TempFolder _folder;
    const std::string _picture = _folder.file("picture.tif");
    osg::ref_ptr<const Profile> _profile = Profile::globalGeodetic();
    TileServer _server{TileServer::files(_folder.path())};
    CapturedLog _log;
};

TEST_F(Placement, Rasters)
{
    expectInPlace("geographic", layerOptions("gdal", _picture));
    expectInPlace("0-to-360",
                  layerOptions("gdal", convert("gdal_translate -a_ullr 275 37 276 36", "360.tif")));
    expectInPlace(
        "utm", layerOptions("gdal", convert("gdalwarp -t_srs EPSG:32616 -r bilinear -dstalpha", "utm.tif")));
    // The southern limit is given as 37 and the northern as 36, so the rows of this file run from
    // the south.
    expectInPlace("south-up",
                  layerOptions("gdal", convert("gdalwarp -te -85 37 -84 36 -ts 256 256", "up.tif")));
    expectInPlace("downloaded", layerOptions("gdal", _server.url("/picture.tif")));
}

TEST_F(Placement, MercatorTilesOverHTTP)
{
    cutIntoTiles("EPSG:3857", kMercatorPixel, "-z 0-9", "tiles");
    // The tiler counts rows from the south by default, hence {-y}. With --xyz below it counts from
    // the north.
    const std::string address = _server.url("/tiles/{z}/{x}/{-y}.png");
    expectInPlace("xyz", layerOptions("xyz", address, {{"profile", "spherical-mercator"}}));
    expectInPlace("tms", layerOptions("tms", _server.url("/tiles/tilemapresource.xml")));

    cutIntoTiles("EPSG:3857", kMercatorPixel, "--xyz -z 0-9", "from-north");
    expectInPlace("xyz-files", layerOptions("xyz", _folder.file("from-north/{z}/{x}/{y}.png")));
}

TEST_F(Placement, TileMapsThatStartDeepOrHaveTheirOwnGrid)
{
    // Only levels 7 and 8 are cut, yet expectInPlace() asks for each level from 0. -d makes the
    // tiler start with two tiles, as the geodetic profile does.
    const std::string deep = cutIntoTiles("EPSG:4326", 180.0 / kSize / 256, "-p geodetic -d -z 7-8", "deep");
    expectInPlace("tms-geodetic", layerOptions("tms", deep + "/tilemapresource.xml"));

    // With -p raster the grid is laid over the copy's own UTM bounds and not over the world.
    const std::string local = cutIntoTiles("EPSG:32616", 250.0, "-p raster", "local");
    expectInPlace("tms-utm", layerOptions("tms", local + "/tilemapresource.xml"));
}

TEST_F(Placement, OnAProjectedMap)
{
    // Has to be set before open() uses it. The map is 160 km square, so the level 1 tile is 80 km
    // wide.
    _profile = Profile::create({SpatialReference::get("EPSG:32617"), 100e3, 3950e3, 260e3, 4110e3});
    const TileKey key = keyAt(1, 150e3, 4080e3, _profile);
    expectInPlace(open(layerOptions("gdal", convert("gdal_translate -a_ullr 275 37 276 36", "360.tif")))
                      ->createImage(key));

    const std::string tiles = cutIntoTiles("EPSG:3857", kMercatorPixel, "-z 8-9", "tiles");
    expectInPlace(open(layerOptions("tms", tiles + "/tilemapresource.xml"))->createImage(key));
}

TEST_F(Placement, ARasterWhoseCornersAreOffTheEarthKeepsAllItsData)
{
    for (const std::string srs : {"ESRI:54009", "+proj=ortho +lon_0=170 +lat_0=10"}) {
        const std::string world = _folder.file("world.tif");
        // The corners of both boxes lie off the projected earth and have no longitude or latitude,
        // so the raster's extent cannot be had from them.
        const std::string box = srs == "ESRI:54009" ? "-18e6 9e6 18e6 -8.9e6" : "-7e6 7e6 7e6 -7e6";
        runTool("gdal_translate -a_ullr " + box + " -a_srs", {srs, _picture, world});
        const GeoImage east = open(layerOptions("gdal", world))->createImage(keyAt(0, 90, 0));
        ASSERT_TRUE(east.valid()) << srs;
        // Column 230 lies at about 162 east, and the rows at about 47 south and 51 north, which
        // both projections show.
        for (const int row : {60, 200})
            EXPECT_EQ(east.getImage()->getColor(230, row).a(), 1.0f) << srs << ' ' << row;
    }
}

TEST_F(Placement, AWorldFrom0To360HasNoSeam)
{
    // A pixel for each degree, whose red tells how far it is from the antimeridian.
    const auto redAt = [](double longitude) { return 180.0 - std::abs(std::remainder(longitude, 360.0)); };
    // redAt() gives 10 for 190 as for -170, so it serves both the raster's longitudes from 0 to
    // 360 and the map's from -180 to 180.
    const std::string plain = _folder.write("world.ppm", pictureBytes(360, 180, [&](int column, int) {
                                                return osg::Vec3ub(redAt(column + 0.5), 0, 0);
                                            }));

    for (const std::string srs : {"EPSG:4326", "EPSG:4269"}) { // the second has to be warped
        const auto layer = open(layerOptions(
            "gdal", convert("gdal_translate -a_ullr 0 90 360 -90 -a_srs " + srs, "world.tif", plain)));
        for (const TileKey& key : _profile->getAllKeysAtLOD(0)) {
            const GeoImage image = layer->createImage(key);
            ASSERT_TRUE(image.valid());
            // Pixels left uncovered at a seam would need an alpha channel, so the format has to be
            // plain RGB.
            ASSERT_EQ(image.getImage()->getPixelFormat(), GLenum(GL_RGB)) << srs << ' ' << key.str();
            for (int s = 0; s < kSize; ++s)
                ASSERT_NEAR(*image.getImage()->data(s, 100),
                            redAt(key.getExtent().xMin() + (s + 0.5) * 180 / kSize), 2.0);
        }
    }
}

} // namespace
