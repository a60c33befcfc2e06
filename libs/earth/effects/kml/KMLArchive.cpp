/*
 * Reads a KML document and its companion files through GDAL's virtual file system, so that a KMZ
 * archive and a plain folder look alike. The constructor settles the folder and the document's
 * name, and each read joins a path to that folder.
 */
#include "earth/effects/kml/KMLArchive.h"

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <osgDB/FileNameUtils>

#include <memory>

namespace osgEarth::Drivers {
namespace {

/// By the format's rule, the first KML file at the top of the archive.
std::string findDocument(const std::string& archive)
{
    const CPLStringList names(VSIReadDir(archive.c_str()));
    for (int index = 0; index < names.size(); ++index)
        if (osgDB::getLowerCaseFileExtension(names[index]) == "kml")
            return names[index];
    return {};
}

} // namespace

KMLArchive::KMLArchive(const std::string& file)
{
    if (osgDB::getLowerCaseFileExtension(file) == "kmz") {
        // The braces mark where the archive's own path ends: "x.png" in "a/b.kmz" becomes
        // "/vsizip/{a/b.kmz}/x.png".
        _folder = "/vsizip/{" + file + "}";
        _document = findDocument(_folder);
    } else {
        _folder = CPLGetDirname(file.c_str());
        _document = CPLGetFilename(file.c_str());
    }
}

std::optional<std::string> KMLArchive::readDocument() const
{
    return read(_document);
}

std::optional<std::string> KMLArchive::read(const std::string& path) const
{
    const std::string file = _folder + "/" + path;
    constexpr GIntBig kAnySize = -1;
    VSIStatBufL status;
    GByte* bytes = nullptr;
    vsi_l_offset size = 0;
    if (VSIStatL(file.c_str(), &status) != 0 || !VSI_ISREG(status.st_mode) ||
        !VSIIngestFile(nullptr, file.c_str(), &bytes, &size, kAnySize))
        return std::nullopt;
    // VSIIngestFile() hands over a buffer that the caller must free; the owner does so even if
    // building the string throws.
    const std::unique_ptr<GByte, decltype(&VSIFree)> owner(bytes, VSIFree);
    return std::string(bytes, bytes + size);
}

} // namespace osgEarth::Drivers
