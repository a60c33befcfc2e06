#pragma once

#include "earth/sources/TileSource.h"

namespace osgEarth {

/// The source, not yet open, of a layer with these options. Null, with `problem` set, when they name none.
osg::ref_ptr<TileSource> createTileSource(const DriverConfigOptions& options, std::string& problem);

} // namespace osgEarth
