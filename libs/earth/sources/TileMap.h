#pragma once

#include "earth/geo/Profile.h"

#include <map>

namespace osgEarth {

/// What a tilemapresource.xml says of its tiles.
struct TileMap
{
    /// Returns why the document is unusable, or an empty text. Relative folders start from its location.
    std::string read(const std::string& xml, const std::string& location);

    osg::ref_ptr<const Profile> profile;
    GeoExtent dataExtent;
    std::string fileExtension;
    /// The path or address of each level that has tiles; never empty once read.
    std::map<unsigned, std::string> folders;
};

} // namespace osgEarth
