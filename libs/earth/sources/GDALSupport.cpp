#include "earth/sources/GDALSupport.h"

#include "earth/core/Files.h"
#include "earth/sources/HTTPClient.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>

namespace osgEarth {
namespace {

/// GDAL allocates a whole block to read one pixel, and believes what a header says of its size.
constexpr double kMaxBlockBytes = 256 << 20;

/// Of all the bands, as they may be interleaved.
double blockBytes(GDALDataset& dataset)
{
    GDALRasterBand& band = *dataset.GetRasterBand(1);
    int width = 0, height = 0;
    band.GetBlockSize(&width, &height);
    return double(width) * height * GDALGetDataTypeSizeBytes(band.GetRasterDataType()) *
           dataset.GetRasterCount();
}

/// GDAL fetches files at web addresses itself, such as those that a path in "/vsicurl/" names: with the
/// limits of tiles, unless the user has set GDAL's own. Without them it waits for ever on a server that takes
/// the connection and sends nothing.
void limitFetches()
{
    const HTTPLimits limits;
    const std::pair<const char*, std::string> settings[] = {
        {"GDAL_HTTP_CONNECTTIMEOUT", std::to_string(limits.stall.count())},
        {"GDAL_HTTP_LOW_SPEED_TIME", std::to_string(limits.stall.count())},
        {"GDAL_HTTP_LOW_SPEED_LIMIT", std::to_string(limits.stalledBytesPerSecond)},
        {"GDAL_HTTP_TIMEOUT", std::to_string(limits.total.count())},
    };
    for (const auto& [key, value] : settings)
        if (!CPLGetConfigOption(key, nullptr))
            CPLSetConfigOption(key, value.c_str());
}

/// Formats whose reads touch only the files that the dataset lists.
constexpr const char* kLocalFormats[] = {"GTiff", "PNG",  "JPEG", "GIF",   "BMP",    "HFA", "AAIGrid",
                                         "EHdr",  "ENVI", "GSBG", "GS7BG", "netCDF", "MEM", "XPM"};

bool isPlainOrInMemory(const std::string& path)
{
    const bool isVirtual = path.rfind("/vsi", 0) == 0 && path.rfind("/vsimem/", 0) != 0;
    return !isVirtual && path.find("://") == std::string::npos;
}

} // namespace

bool mayFetch(GDALDataset& dataset)
{
    const char* const format = dataset.GetDriver() ? dataset.GetDriver()->GetDescription() : "";
    const auto named = [format](const char* local) { return EQUAL(format, local); };
    if (std::none_of(std::begin(kLocalFormats), std::end(kLocalFormats), named))
        return true;
    if (!isPlainOrInMemory(dataset.GetDescription()))
        return true;
    const CPLStringList files(dataset.GetFileList());
    for (int i = 0; i < files.size(); ++i)
        if (!isPlainOrInMemory(files[i]))
            return true;
    return false;
}

bool refuseSpecialFile(const std::string& path)
{
    // GDAL would open it as it opens a file, and wait there for a writer. A folder is left to GDAL, as some
    // formats are folders.
    if (!isSpecialFile(path))
        return false;
    CPLError(CE_Failure, CPLE_OpenFailed, "it is not a file");
    return true;
}

GDALErrors::GDALErrors()
{
    CPLPushErrorHandlerEx(&record, this);
}

GDALErrors::~GDALErrors()
{
    CPLPopErrorHandler();
}

void GDALErrors::record(CPLErr severity, CPLErrorNum /*number*/, const char* message)
{
    auto& self = *static_cast<GDALErrors*>(CPLGetErrorHandlerUserData());
    if (severity >= CE_Failure && self._firstFailure.empty())
        self._firstFailure = message;
}

MemoryFile::MemoryFile(std::string bytes) : _bytes(std::move(bytes))
{
    static std::atomic<std::uint64_t> nextNumber{0};
    _name = "/vsimem/veltrix-" + std::to_string(nextNumber++);

    const int takeOwnership = FALSE;
    auto* const data = reinterpret_cast<GByte*>(_bytes.data());
    if (VSILFILE* file = VSIFileFromMemBuffer(_name.c_str(), data, _bytes.size(), takeOwnership))
        VSIFCloseL(file);
}

MemoryFile::~MemoryFile()
{
    VSIUnlink(_name.c_str());
}

void registerGDALDrivers()
{
    static std::once_flag registration;
    std::call_once(registration, [] {
        limitFetches();
        GDALAllRegister();
    });
}

GDALDatasetUniquePtr openRaster(const std::string& path, const char* const* drivers)
{
    registerGDALDrivers();
    if (refuseSpecialFile(path))
        return nullptr;

    GDALDatasetUniquePtr dataset(
        GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_VERBOSE_ERROR, drivers));
    if (!dataset)
        return nullptr;

    if (dataset->GetRasterCount() == 0)
        CPLError(CE_Failure, CPLE_AppDefined, "it has no raster band");
    else if (blockBytes(*dataset) > kMaxBlockBytes)
        CPLError(CE_Failure, CPLE_AppDefined, "its blocks are too large to read");
    else
        return dataset;
    return nullptr;
}

} // namespace osgEarth
