// What a "gdal" layer adds to reading its raster, and how it scales over threads.

#include "earth/map/ImageLayer.h"
#include "support/Files.h"
#include "support/Rasters.h"
#include "support/Ratio.h"

#include <gdal_priv.h>

#include <future>

using namespace osgEarth;

namespace {

constexpr int kImageSize = 256;
constexpr int kThreads = 4;

/// The tiles of a level that lie well inside the ridge's rasters.
std::vector<TileKey> ridgeKeys(unsigned level)
{
    std::vector<TileKey> keys;
    const TileKey first = support::keyAt(level, -84.33, 36.66);
    // Takes a block of four by four tiles, sixteen in all, running east and south from the
    // starting key.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            keys.push_back(first.createNeighborKey(column, row));
    return keys;
}

/// Every band of the window under a key, filtered to the size of a tile.
void readBare(GDALDataset& dataset, const TileKey& key)
{
    // Elements 0 and 3 hold the left and top edges, 1 the pixel width and 5 the pixel height,
    // which is negative when north is up. The rotation terms are not used, so the raster must be
    // north-up and in the units of the key's extent.
    double transform[6];
    dataset.GetGeoTransform(transform);
    const GeoExtent& extent = key.getExtent();

    GDALRasterIOExtraArg window;
    INIT_RASTERIO_EXTRA_ARG(window);
    window.eResampleAlg = GRIORA_Bilinear;
    // Makes GDAL resample from the fractional window below. Without it, only the whole-pixel
    // arguments of RasterIO would count.
    window.bFloatingPointWindowValidity = TRUE;
    // With a left edge of -85 and pixels 0.001 wide, a tile that starts at -84.5 has the offset
    // 500.
    window.dfXOff = (extent.xMin() - transform[0]) / transform[1];
    window.dfYOff = (extent.yMax() - transform[3]) / transform[5];
    window.dfXSize = extent.width() / transform[1];
    window.dfYSize = extent.height() / -transform[5];

    const int bands = dataset.GetRasterCount();
    std::vector<GByte> pixels(kImageSize * kImageSize * bands);
    // The bytes are interleaved by pixel: with three bands, neighbouring pixels lie 3 bytes apart,
    // rows 768 and bands 1. The null band list stands for the first bands in order, here all of
    // them.
    if (dataset.RasterIO(GF_Read, int(window.dfXOff), int(window.dfYOff), int(std::ceil(window.dfXSize)),
                         int(std::ceil(window.dfYSize)), pixels.data(), kImageSize, kImageSize, GDT_Byte,
                         bands, nullptr, bands, bands * kImageSize, 1, &window) != CE_None)
        throw std::runtime_error("The bare read failed");
}

osg::ref_ptr<ImageLayer> openLayer(const std::string& path)
{
    osg::ref_ptr layer = new ImageLayer(support::layerOptions("gdal", path));
    layer->open(Profile::globalGeodetic());
    return layer;
}

// A missing tile throws, because a quick failure would otherwise be timed as a fast read.
void readTiles(ImageLayer& layer, const std::vector<TileKey>& keys)
{
    for (const TileKey& key : keys)
        if (!layer.createImage(key).valid())
            throw std::runtime_error("There is no tile " + key.str());
}

// Opens the layer and the dataset before timing, so that only reading the same keys is compared.
void compareWithBareRead(const std::string& name, const std::string& path, const std::vector<TileKey>& keys)
{
    const osg::ref_ptr<ImageLayer> layer = openLayer(path);
    const GDALDatasetUniquePtr dataset(GDALDataset::Open(path.c_str()));
    const double ours = bench::secondsPerCall(name + ", layer", [&] { readTiles(*layer, keys); });
    const double bare = bench::secondsPerCall(name + ", bare", [&] {
        for (const TileKey& key : keys)
            readBare(*dataset, key);
    });
    bench::reportAtMost(name + "_vs_bare_gdal", ours / bare, 1.5);
}

void compareThreads(const std::string& name, const std::string& path, const std::vector<TileKey>& keys)
{
    const osg::ref_ptr<ImageLayer> layer = openLayer(path);
    const auto secondsWith = [&](int count) {
        return bench::secondsPerCall(name + ", " + std::to_string(count) + " at a time", [&] {
            std::vector<std::future<void>> threads(count);
            // The explicit policy gives each task its own thread. A deferred task would run inside
            // get(), one after another.
            for (std::future<void>& thread : threads)
                thread = std::async(std::launch::async, [&] { readTiles(*layer, keys); });
            // Waits for each thread and rethrows what its reading threw.
            for (std::future<void>& thread : threads)
                thread.get();
        });
    };
    const double alone = secondsWith(1);
    // Every thread reads the whole list, so four do four times the work. If one takes 1 s and four
    // together take 1.6 s, the result is 4 * 1 / 1.6 = 2.5, which just meets the target.
    bench::reportAtLeast(name + "_four_threads_vs_one", kThreads * alone / secondsWith(kThreads), 2.5);
}

} // namespace

int main()
{
    const std::string world = support::builtFile("data/world.tif");
    const std::string ridge = support::builtFile("data/ridge-imagery.tif");
    const support::TempFolder folder;
    const std::string opaque = folder.file("opaque.tif"), utm = folder.file("utm.tif");
    support::runTool("gdal_translate -b 1 -b 2 -b 3 -co TILED=YES", {ridge, opaque});
    // Made from the three-band copy, so that has to be written first. In UTM coordinates, its
    // pixels must be reprojected for geodetic tiles.
    support::runTool("gdalwarp -t_srs EPSG:32616 -co TILED=YES", {opaque, utm});

    // Level 2 of this profile has 8 by 4 tiles, so the whole world is read as 32 keys.
    compareWithBareRead("aligned_tile", world, Profile::globalGeodetic()->getAllKeysAtLOD(2));
    compareWithBareRead("resampled_tile", opaque, ridgeKeys(13));
    compareWithBareRead("masked_tile", ridge, ridgeKeys(13));
    compareThreads("resampled_tiles", opaque, ridgeKeys(13));
    compareThreads("warped_tiles", utm, ridgeKeys(13));
}
