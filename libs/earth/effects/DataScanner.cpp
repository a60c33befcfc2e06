/*
 * Walks a folder tree, keeps the regular files whose names end in a wanted extension, and turns
 * each into an image layer. The files pass through a sorted set, so the layer order does not
 * depend on the order in which the disk lists them.
 */
#include "earth/effects/DataScanner.h"

#include "earth/core/Notify.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace osgEarth::Util {
namespace {

bool hasExtension(const fs::path& file, const std::vector<std::string>& extensions)
{
    const std::string name = toLower(file.filename());
    return std::any_of(extensions.begin(), extensions.end(), [&name](const std::string& extension) {
        // Both "TIF" and ".tif" become ".tif", which matches "A.TIF" but not "atif". As this
        // compares the end of the name, "tar.gz" works too.
        return endsWith(name, toLower(startsWith(extension, ".") ? extension : "." + extension));
    });
}

std::set<fs::path> findFiles(const std::string& folder, const std::vector<std::string>& extensions)
{
    std::set<fs::path> files;
    // An error ends the walk, but files found before it are still returned.
    try {
        for (const auto& entry :
             fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied))
            if (hasExtension(entry.path(), extensions) && entry.is_regular_file())
                files.insert(entry.path());
    } catch (const fs::filesystem_error& error) {
        OE_WARN << "[DataScanner] Cannot read " << folder << ": " << error.code().message() << std::endl;
    }
    return files;
}

} // namespace

ImageLayerVector DataScanner::findImageLayers(const std::string& folder,
                                              const std::vector<std::string>& extensions)
{
    ImageLayerVector layers;
    for (const fs::path& file : findFiles(folder, extensions)) {
        Config config("image");
        // The relative path tells apart files of the same name in different subfolders.
        config.set("name", file.lexically_relative(folder).string());
        config.set("driver", std::string("gdal"));
        config.set("url", file.string());
        layers.emplace_back(new ImageLayer(ConfigOptions(config)));
    }
    return layers;
}

} // namespace osgEarth::Util
