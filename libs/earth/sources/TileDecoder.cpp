/*
 * Turns the bytes of a tile into an image or a height field by letting GDAL open them as a file in
 * memory. Both public functions go through one template, which opens the raster, checks its size
 * and then runs the reader it was given. A reader returns null on failure, and the template then
 * takes the problem from the GDAL errors collected meanwhile.
 */
#include "earth/sources/TileDecoder.h"

#include "earth/sources/GDALSupport.h"
#include "earth/sources/RasterColours.h"
#include "earth/sources/RasterHeights.h"

namespace osgEarth::TileDecoder {
namespace {

/// Other formats can name further files and addresses to read.
constexpr const char* kDrivers[] = {"PNG", "JPEG", "WEBP", "GTiff", nullptr};
constexpr int kMaxBands = 4;

// The block size counts too, because a small TIFF can declare huge blocks, and GDAL decodes a
// whole block to get at one pixel. This runs before any pixels are read.
bool isTooLarge(GDALDataset& dataset)
{
    int blockWidth = 0, blockHeight = 0;
    dataset.GetRasterBand(1)->GetBlockSize(&blockWidth, &blockHeight);
    return std::max({dataset.GetRasterXSize(), dataset.GetRasterYSize(), blockWidth, blockHeight}) >
               kMaxSize ||
           dataset.GetRasterCount() > kMaxBands;
}

template <typename Read>
auto decode(std::string bytes, std::string& problem, Read read)
    -> decltype(read(std::declval<GDALDataset&>()))
{
    const GDALErrors errors;
    // A truncated JPEG would otherwise be made up with grey.
    const CPLConfigOptionSetter strictJPEG("GDAL_ERROR_ON_LIBJPEG_WARNING", "TRUE", false);
    // GDAL then takes the folder to be empty and does not look for files that lie beside the
    // raster, such as overviews or metadata. Like the option above, it must be set before the
    // raster is opened.
    const CPLConfigOptionSetter noSideFiles("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR", false);

    const MemoryFile file(std::move(bytes));
    // Declared after the memory file, so that it is closed before the file goes away.
    const GDALDatasetUniquePtr dataset = openRaster(file.name(), kDrivers);
    if (!dataset) {
        problem = "it is not a sound PNG, JPEG, WebP or TIFF image";
        return nullptr;
    }
    if (isTooLarge(*dataset)) {
        problem = "it is too large for a tile";
        return nullptr;
    }

    auto tile = read(*dataset);
    if (!tile)
        problem = errors.reason();
    return tile;
}

osg::ref_ptr<osg::Image> readImage(GDALDataset& dataset)
{
    const int width = dataset.GetRasterXSize(), height = dataset.GetRasterYSize();
    // The whole raster is read at its own size, one pixel for one, so there is nothing to
    // interpolate.
    return RasterColours(dataset, Resampling::NEAREST)
        .read({0, 0, double(width), double(height)}, width, height);
}

osg::ref_ptr<osg::HeightField> readHeights(GDALDataset& dataset)
{
    const int columns = dataset.GetRasterXSize(), rows = dataset.GetRasterYSize();
    const std::vector<float> heights = RasterHeights(*dataset.GetRasterBand(1)).read({0, 0, columns, rows});
    if (heights.empty())
        return nullptr;

    // A field has at least two samples each way, so a single pixel is repeated.
    osg::ref_ptr<osg::HeightField> field = new osg::HeightField;
    field->allocate(std::max(columns, 2), std::max(rows, 2));
    for (unsigned row = 0; row < field->getNumRows(); ++row) {
        // The raster's first row is the northern one, the field's first is the southern one. With
        // 3 rows, field row 0 takes raster row 2. With a single row, field row 1 would give -1,
        // which is raised to 0.
        const float* const line = &heights[std::max(rows - 1 - int(row), 0) * columns];
        for (unsigned column = 0; column < field->getNumColumns(); ++column)
            field->setHeight(column, row, line[std::min(int(column), columns - 1)]);
    }
    return field;
}

} // namespace

osg::ref_ptr<osg::Image> decodeImage(std::string bytes, std::string& problem)
{
    return decode(std::move(bytes), problem, readImage);
}

osg::ref_ptr<osg::HeightField> decodeHeights(std::string bytes, std::string& problem)
{
    return decode(std::move(bytes), problem, readHeights);
}

} // namespace osgEarth::TileDecoder
