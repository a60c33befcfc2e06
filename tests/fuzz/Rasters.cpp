/*
 * Makes small rasters in memory with GDAL and turns them into the bytes of image files. Both
 * public functions take the same path: a dataset is created, its pixels are filled, and encode()
 * copies it into a file format. One draws everything from the input's choices, the other writes
 * fixed ramps to a folder. All encoding goes through one path in GDAL's memory file system, which
 * the whole process shares, so two threads must not encode at once.
 */
#include "fuzz/Rasters.h"

#include "earth/sources/GDALSupport.h"

#include <ogr_spatialref.h>

#include <algorithm>
#include <array>
#include <cfloat>

namespace fuzz {
namespace {

constexpr int kPixels = 16;
constexpr int kTileLevels = 3;

GDALDatasetUniquePtr createInMemory(int width, int height, int bands, GDALDataType type)
{
    // Drivers can be looked up by name only once they are registered. encode() relies on this too,
    // as its rasters are created here.
    osgEarth::registerGDALDrivers();
    GDALDriver& driver = *GetGDALDriverManager()->GetDriverByName("MEM");
    return GDALDatasetUniquePtr(driver.Create("", width, height, bands, type, nullptr));
}

template <typename NextValue>
void fill(GDALDataset& raster, NextValue nextValue)
{
    const int width = raster.GetRasterXSize(), height = raster.GetRasterYSize();
    std::vector<double> values(std::size_t(width) * height);
    for (GDALRasterBand* band : raster.GetBands()) {
        // The generator is copied for each band, so a counter that it holds starts again at 0,
        // while choices that it refers to go on from band to band.
        std::generate(values.begin(), values.end(), nextValue);
        if (band->RasterIO(GF_Write, 0, 0, width, height, values.data(), width, height, GDT_Float64, 0, 0,
                           nullptr) != CE_None)
            throw std::runtime_error("Cannot fill a raster");
    }
}

std::string encode(GDALDataset& raster, const char* format)
{
    constexpr const char* kPath = "/vsimem/encoded";
    const osgEarth::GDALErrors keptOffStandardError;
    // Otherwise GDAL may write what the format cannot hold to a second file, which the unlinking
    // below would leave behind.
    const CPLConfigOptionSetter noSideFile("GDAL_PAM_ENABLED", "NO", false);
    GDALDriver& driver = *GetGDALDriverManager()->GetDriverByName(format);
    // Closing completes the file, so it has to come before the bytes are read.
    GDALClose(driver.CreateCopy(kPath, &raster, false, nullptr, nullptr, nullptr));

    vsi_l_offset size = 0;
    const GByte* data = VSIGetMemFileBuffer(kPath, &size, false);
    // Copied first, as the buffer belongs to the file that is unlinked next. If there is no file,
    // the size is still 0 and the string is empty.
    std::string bytes(data, data + size);
    VSIUnlink(kPath);
    return bytes;
}

double chooseValue(Choices& choices)
{
    if (!choices.oneIn(8))
        return choices.any<std::uint8_t>();
    return choices.among<double>({-1.0, -32768.0, 65535.0, FLT_MAX, -FLT_MAX, 1e300, INFINITY, NAN});
}

void chooseMeaning(Choices& choices, GDALRasterBand& band)
{
    if (choices.oneIn(3))
        band.SetNoDataValue(chooseValue(choices));
    if (choices.oneIn(4)) {
        band.SetScale(chooseValue(choices));
        band.SetOffset(chooseValue(choices));
    }
    if (choices.oneIn(4))
        band.SetColorInterpretation(GDALColorInterp(choices.below(GCI_Max + 1)));
    if (choices.oneIn(4)) {
        GDALColorTable palette;
        const GDALColorEntry last{255, 128, 0, 64};
        // The entries below the chosen one are filled with zeros: index 5 makes a palette of six.
        palette.SetColorEntry(choices.below(256), &last);
        band.SetColorTable(&palette);
    }
}

GDALDatasetUniquePtr createRamp(int bands, GDALDataType type)
{
    GDALDatasetUniquePtr raster = createInMemory(kPixels, kPixels, bands, type);
    // 16 x 16 pixels take the values 0 to 255, which just fit a byte.
    fill(*raster, [next = 0]() mutable { return next++; });
    return raster;
}

std::string encodePlaced(const GDALDatasetUniquePtr& raster, int epsg, double west, double north,
                         double width, double height)
{
    OGRSpatialReference srs;
    srs.importFromEPSG(epsg);
    raster->SetSpatialRef(&srs);
    // Rows run from north to south, hence the negative height. For the world that is 360 / 16 =
    // 22.5 degrees across and -11.25 down per pixel. The raster must be kPixels wide and high.
    std::array<double, 6> placement = {west, width / kPixels, 0.0, north, 0.0, -height / kPixels};
    raster->SetGeoTransform(placement.data());
    return encode(*raster, "GTiff");
}

} // namespace

std::string chooseRaster(Choices& choices)
{
    // GTiff is listed twice to be chosen twice as often.
    const char* format = choices.among({"GTiff", "GTiff", "PNG", "JPEG", "WEBP"});
    const GDALDataType type =
        choices.oneIn(2) ? GDALDataType(1 + choices.below(GDT_TypeCount - 1)) : GDT_Byte;
    const int width = 1 + choices.below(9), height = 1 + choices.below(9);
    const GDALDatasetUniquePtr raster = createInMemory(width, height, 1 + choices.below(5), type);
    for (GDALRasterBand* band : raster->GetBands())
        chooseMeaning(choices, *band);
    // Drawn last, so a short input still decides the format and shape, and the pixels that it does
    // not reach are 0.
    fill(*raster, [&] { return chooseValue(choices); });
    return encode(*raster, format);
}

void writeRasters(const support::TempFolder& folder)
{
    constexpr int kDegrees = 4326, kUTM50North = 32650;
    folder.write("world.tif", encodePlaced(createRamp(3, GDT_Byte), kDegrees, -180, 90, 360, 180));
    folder.write("relief.tif", encodePlaced(createRamp(1, GDT_Float32), kDegrees, 0, 90, 360, 180));
    folder.write("site.tif", encodePlaced(createRamp(1, GDT_Int16), kUTM50North, 41e4, 4433e3, 1e4, 1e4));

    const std::string tile = encode(*createRamp(4, GDT_Byte), "PNG");
    // Levels of 2 x 1, 4 x 2 and 8 x 4 tiles, 42 in all, with the same picture.
    for (int level = 0; level < kTileLevels; ++level)
        for (int x = 0; x < 2 << level; ++x)
            for (int y = 0; y < 1 << level; ++y)
                folder.write(CPLSPrintf("tiles/%d/%d/%d.png", level, x, y), tile);
}

} // namespace fuzz
