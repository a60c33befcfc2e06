/*
 * Helpers that run command line tools to completion and make the pictures, layer options and tile
 * keys that raster tests start from.
 */
#include "support/Rasters.h"

#include "support/Process.h"

namespace support {

using namespace osgEarth;

std::string runTool(const std::string& options, const std::vector<std::string>& paths)
{
    std::vector<std::string> command = tokenize(options, " ");
    // Added after the options are split at spaces, so a path that contains a space stays one
    // argument.
    command.insert(command.end(), paths.begin(), paths.end());
    Process tool(command);
    if (tool.wait() != 0)
        throw std::runtime_error(options + " failed: " + tool.errors());
    return tool.output();
}

std::string pictureBytes(int width, int height, const std::function<osg::Vec3ub(int column, int row)>& colour)
{
    std::string bytes = "P6 " + toString(width) + ' ' + toString(height) + " 255\n";
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            bytes.append(reinterpret_cast<const char*>(colour(column, row).ptr()),
                         osg::Vec3ub::num_components);
    return bytes;
}

ConfigOptions layerOptions(const std::string& driver, const std::string& url,
                           const std::vector<std::pair<std::string, std::string>>& keys)
{
    Config config;
    config.set("name", "test");
    config.set("driver", driver);
    config.set("url", url);
    for (const auto& [key, value] : keys)
        config.set(key, value);
    return config;
}

TileKey keyAt(unsigned level, double x, double y, const Profile* profile)
{
    double width = 0.0, height = 0.0;
    profile->getTileDimensions(level, width, height);
    const GeoExtent& whole = profile->getExtent();
    // Columns count from the west and rows from the north. In an extent from -180 to 180 with
    // tiles 90 wide, x = 100 gives 280 / 90 = 3.1, so column 3. A point on the east or south
    // border would give an index one past the last.
    return {level, unsigned((x - whole.xMin()) / width), unsigned((whole.yMax() - y) / height), profile};
}

} // namespace support
