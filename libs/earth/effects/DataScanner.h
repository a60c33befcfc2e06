#pragma once

#include "earth/map/ImageLayer.h"

namespace osgEarth::Util {

/// Finds map data on disk.
class DataScanner
{
public:
    /// A GDAL layer for each file in or below the folder that has one of the extensions (in any case, with or
    /// without the dot), ordered by path. A folder that cannot be read gives a warning.
    static ImageLayerVector findImageLayers(const std::string& folder,
                                            const std::vector<std::string>& extensions);
};

} // namespace osgEarth::Util
