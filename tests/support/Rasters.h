#pragma once

#include "earth/core/ConfigOptions.h"
#include "earth/geo/TileKey.h"

#include <osg/Vec3ub>

#include <functional>

namespace support {

/// Runs a tool such as gdal_translate, and returns its output. The arguments are the words of `options`
/// followed by the paths. Throws when it fails.
std::string runTool(const std::string& options, const std::vector<std::string>& paths);

/// The bytes of a PPM picture, which GDAL's tools read. Rows count from the top.
std::string pictureBytes(int width, int height,
                         const std::function<osg::Vec3ub(int column, int row)>& colour);

/// The options of an image or elevation layer called "test".
osgEarth::ConfigOptions layerOptions(const std::string& driver, const std::string& url,
                                     const std::vector<std::pair<std::string, std::string>>& keys = {});

/// The key of the level that holds a point of the profile.
osgEarth::TileKey keyAt(unsigned level, double x, double y,
                        const osgEarth::Profile* profile = osgEarth::Profile::globalGeodetic());

} // namespace support
