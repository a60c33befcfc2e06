/*
 * Feeds layers broken, oversized, truncated and unreachable sources, and checks what they deliver,
 * what they log and whether they ask for a retry. The sources are files in a temporary folder or
 * answers of a test server. CapturedLog gathers the warnings, whose number matters as much as
 * their text: a layer should complain once and not at every tile. Secrets placed in the addresses
 * must not turn up there.
 */
#include "earth/map/ElevationLayer.h"
#include "earth/map/ImageLayer.h"
#include "support/CapturedLog.h"
#include "support/Files.h"
#include "support/Rasters.h"
#include "support/TileServer.h"
#include "support/WaitUntil.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace osgEarth;
using namespace support;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// gtest makes a new fixture object for each test, so each has its own folder and file names can
// repeat between tests.
class BadSource : public testing::Test
{
protected:
    std::string virtualRaster(const std::string& name, const std::string& size, const std::string& transform)
    {
        // The transform lists west, pixel width, a rotation, north, a rotation and pixel height,
        // the last negative when rows run southward. No data lies behind the band, so even a vast
        // size costs nothing on disk.
        return _folder.write(name, "<VRTDataset rasterXSize='" + size + "' rasterYSize='" + size +
                                       "'><GeoTransform>" + transform +
                                       "</GeoTransform><VRTRasterBand dataType='Byte'/></VRTDataset>");
    }

    std::string tileMap(const std::string& name, const std::string& unitsPerPixel)
    {
        // Only the pixel size varies: the box is 100 km wide, so 1e-9 metres a pixel would take
        // 1e14 pixels across.
        return _folder.write(name, "<TileMap><SRS>EPSG:32617</SRS><Origin x='0' y='0'/>"
                                   "<BoundingBox minx='0' miny='0' maxx='1e5' maxy='1e5'/>"
                                   "<TileFormat width='256' height='256' extension='png'/>"
                                   "<TileSets><TileSet href='0' units-per-pixel='" +
                                       unitsPerPixel + "'/></TileSets></TileMap>");
    }

    /// How many of a level's keys give an image, and how many give heights.
    static std::pair<int, int> countTiles(const ConfigOptions& options, unsigned level,
                                          ProgressCallback* progress = nullptr)
    {
        const osg::ref_ptr images = new ImageLayer(options);
        const osg::ref_ptr heights = new ElevationLayer(options);
        EXPECT_TRUE(images->open(Profile::globalGeodetic()) && heights->open(Profile::globalGeodetic()));

        // Each success adds 1, out of 2 keys at level 0, 8 at level 1 and 32 at level 2.
        std::pair<int, int> counts;
        for (const TileKey& key : Profile::globalGeodetic()->getAllKeysAtLOD(level)) {
            const auto field = HeightFieldUtils::createReferenceHeightField(key.getExtent(), 17, 17);
            counts.first += images->createImage(key, progress).valid();
            counts.second += populateHeightField({heights}, *field, key, INTERP_BILINEAR, progress);
        }
        return counts;
    }

    TempFolder _folder;
};

TEST_F(BadSource, ALayerThatCannotBeOpenedSaysWhyOnceAndIsDisabled)
{
    const TileServer server(TileServer::files(_folder.path()));
    const std::string hugeStrips = _folder.file("strips.tif");
    // Strips are as wide as the raster, so even one row means 2e9 bytes, while sparse storage
    // keeps the file itself small.
    runTool("gdal_create -outsize 2000000000 2 -a_ullr 0 1 1 0 -co SPARSE_OK=YES -co BIGTIFF=YES",
            {hugeStrips});
    // GDAL would open it as a file, and wait for a writer.
    const std::string fifo = _folder.file("fifo.tif");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Each reason is a piece of the expected warning. The files are written as the table is built,
    // so the folder and the server must exist before it.
    const struct
    {
        std::string driver, url, reason;
    } cases[] = {
        {"wms", "a", "\"wms\" is unknown"},
        {"gdal", "", "no url"},
        {"gdal", _folder.file("missing.tif"), "missing.tif: No such file"},
        {"gdal", _folder.write("page.tif", "<html></html>"), "not recognized"},
        {"gdal", _folder.write("cut.tif", readFile(builtFile("data/ridge.tif")).substr(0, 40)), "cut.tif"},
        {"gdal", _folder.write("photo.pgm", "P5 2 2 255\nabcd"), "where it lies"},
        {"gdal", virtualRaster("flat.vrt", "9", "0,0,0,0,0,0"), "pixel size"},
        {"gdal", virtualRaster("nan.vrt", "9", "nan,1,0,0,0,-1"), "pixel size"},
        {"gdal", virtualRaster("metres.vrt", "9", "500000,30,0,4000000,0,-30"), "not degrees"},
        {"gdal", hugeStrips, "too large"},
        {"gdal", fifo, "fifo.tif\": it is not a file"},
        {"xyz", server.url("/{z}/{x}.png?key=secret"), "{y}"},
        {"tms", server.url("/missing.xml?key=secret"), "missing.xml\": the server answered 404"},
        {"tms", _folder.write("cut.xml", "<TileMap><SRS>"), "cut.xml\": its XML is malformed"},
        {"tms", _folder.write("page.xml", "<html></html>"), "no TileMap"},
        {"tms", tileMap("zero.xml", "0"), "no grid"},
        {"tms", tileMap("vast.xml", "1e-9"), "no grid"}};

    for (const auto& [driver, url, reason] : cases) {
        // The log is new for each case and starts before the layer, so it holds this layer's
        // warnings alone.
        const CapturedLog log;
        const osg::ref_ptr layer = new ImageLayer(layerOptions(driver, url));
        // The second open runs only when the first has failed; it must fail too, and without a
        // second warning.
        EXPECT_FALSE(layer->open(Profile::globalGeodetic()) || layer->open(Profile::globalGeodetic())) << url;
        EXPECT_FALSE(layer->getEnabled() || layer->createImage(keyAt(0, 0, 0)).valid()) << url;
        EXPECT_THAT(log.warnings(),
                    ElementsAre(AllOf(HasSubstr("\"test\""), HasSubstr(reason), Not(HasSubstr("secret")))));
    }
}

TEST_F(BadSource, ATruncatedRasterGivesWhatItHasAndOneWarningForEachLayer)
{
    runTool("gdal_translate -outsize 1024 512 -co TILED=YES",
            {builtFile("data/world.tif"), _folder.file("whole.tif")});
    const std::string whole = readFile(_folder.file("whole.tif"));
    const std::string cut = _folder.write("cut.tif", whole.substr(0, whole.size() - 1000));

    const CapturedLog log;
    const auto [images, heights] = countTiles(layerOptions("gdal", cut), 1);
    EXPECT_THAT(images, AllOf(testing::Gt(0), testing::Lt(8)));
    EXPECT_THAT(heights, AllOf(testing::Gt(0), testing::Lt(8)));
    // One warning comes from the image layer and one from the elevation layer, however many tiles
    // failed.
    EXPECT_THAT(log.warnings(), ElementsAre(HasSubstr("cut.tif"), HasSubstr("cut.tif")));
}

TEST_F(BadSource, AVastRasterWithoutOverviewsStillGivesItsTiles)
{
    const std::string vast = _folder.file("vast.tif");
    runTool("gdal_create -outsize 100000 100000 -a_ullr 0 30 30 0 -co TILED=YES -co SPARSE_OK=YES", {vast});
    // The raster covers 0 to 30 degrees east, so one of the two tiles has data, and that tile
    // spans all 1e10 pixels.
    EXPECT_EQ(countTiles(layerOptions("gdal", vast), 0), std::pair(1, 1));
    // This is the largest signed 32-bit size, where adding 1 would overflow; at 4e-8 degrees a
    // pixel it reaches 85.9 degrees east.
    EXPECT_EQ(
        countTiles(layerOptions("gdal", virtualRaster("vast.vrt", "2147483647", "0,4e-8,0,88,0,-4e-8")), 0),
        std::pair(1, 1));
}

TEST_F(BadSource, OnlyFailuresThatMayPassAskForARetryAndTheLogKeepsNoSecret)
{
    const struct
    {
        TileServer::Answer answer;
        bool needsRetry;
        std::size_t warningsPerLayer;
    } cases[] = {{{404, "Not found"}, false, 1}, // none of the layer's tiles is there: a typo in its url
                 {{200, "<html>Log in</html>"}, false, 1},
                 {{403, ""}, false, 1},
                 {{500, ""}, true, 1}};

    for (const auto& [answer, needsRetry, warningsPerLayer] : cases) {
        SCOPED_TRACE(answer.status);
        // The answer is the same for every path, so no tile of either layer can succeed.
        const TileServer server([reply = answer](const std::string&) { return reply; });
        std::string address = server.url("/{z}/{x}/{y}.png?key=secret");
        replaceIn(address, "//", "//me:secret@");

        const CapturedLog log;
        const osg::ref_ptr progress = new ProgressCallback;
        EXPECT_EQ(countTiles(layerOptions("xyz", address), 2, progress), std::pair(0, 0));
        EXPECT_EQ(progress->needsRetry(), needsRetry);
        // Level 2 asks each layer for 32 tiles, yet each layer warns once.
        EXPECT_EQ(log.warnings().size(), 2 * warningsPerLayer);
        // A tile of level 2 is 45 degrees wide, as is one of level 3 in a grid with a single root
        // tile, hence the 3 in the path.
        EXPECT_THAT(log.warnings(),
                    testing::Each(AllOf(HasSubstr(server.url("/3/0/0.png\"")), Not(HasSubstr("secret")))));
    }
}

TEST_F(BadSource, ATileArrivesOnceItsServerIsBack)
{
    runTool("gdal_create -outsize 8 8", {_folder.file("0-0-0.tif")});
    TileServer server(TileServer::files(_folder.path()));
    const osg::ref_ptr layer =
        new ImageLayer(layerOptions("xyz", server.url("/{z}-{x}-{y}.tif"), {{"profile", "global-geodetic"}}));
    ASSERT_TRUE(layer->open(Profile::globalGeodetic()));
    const TileKey key = keyAt(0, -1, 0);
    // Nothing is cached yet, so the image has to come from the server.
    EXPECT_FALSE(layer->isCached(key));

    const CapturedLog log;
    server.setBehaviour(TileServer::HANG_UP);
    EXPECT_FALSE(layer->createImage(key).valid());

    // On a slow machine the failure took long enough for the server to be left alone for a while.
    server.setBehaviour(TileServer::SERVE);
    // A failed fetch must not be remembered as a missing tile, so asking again has to succeed in
    // the end.
    EXPECT_TRUE(waitUntil([&] { return layer->createImage(key).valid(); }));
}

} // namespace
