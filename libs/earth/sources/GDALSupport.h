#pragma once

#include <gdal_priv.h>

#include <string>

namespace osgEarth {

/// While it lives, GDAL's messages on this thread stay off standard error, and the first failure is kept.
class GDALErrors
{
public:
    GDALErrors();
    ~GDALErrors();
    GDALErrors(const GDALErrors&) = delete;
    GDALErrors& operator=(const GDALErrors&) = delete;

    std::string reason() const { return _firstFailure.empty() ? "the data is unusable" : _firstFailure; }

private:
    static void record(CPLErr severity, CPLErrorNum number, const char* message);

    std::string _firstFailure;
};

/// Bytes that GDAL can open by a name, for as long as this lives.
class MemoryFile
{
public:
    explicit MemoryFile(std::string bytes);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& name() const { return _name; }

private:
    std::string _bytes;
    std::string _name;
};

/// Needed before GDAL opens anything. Any thread, any number of times.
void registerGDALDrivers();

/// Whether the path leads to a FIFO, a device or a socket, which GDAL is not to open; if so, the reason is
/// raised as a GDAL error.
bool refuseSpecialFile(const std::string& path);

/// Whether reading the dataset may wait for more than this machine's files: for a server that GDAL asks
/// itself, as a path in "/vsicurl/" or a driver such as WMS has it do. Only a format that reads nothing but
/// its own files, all of them plain paths or in memory, is taken to read locally.
bool mayFetch(GDALDataset& dataset);

/// Opens a raster that has a band, and whose blocks fit in memory. Otherwise null, with the reason raised as
/// a GDAL error. `drivers` lists the formats allowed, and ends in null; without it, all are.
GDALDatasetUniquePtr openRaster(const std::string& path, const char* const* drivers = nullptr);

} // namespace osgEarth
