#pragma once

#include "earth/geo/GeoImage.h"
#include "earth/map/SourceTiling.h"
#include "earth/sources/Resampling.h"

namespace osgEarth {

struct Mosaic
{
    GeoImage image;
    int tileSize = 0; ///< Pixels along one of its tiles.
};

/// Joins a source's tiles into one image. A missing one is made up from the nearest of its ancestors, so that
/// it leaves no hole in imagery that the coarser terrain had. Not valid when all are missing, or on a cancel.
Mosaic createMosaic(TileSource& source, const TileRange& range, Resampling resampling,
                    ProgressCallback* progress);

} // namespace osgEarth
