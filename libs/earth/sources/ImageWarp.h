#pragma once

#include "earth/sources/Georeference.h"
#include "earth/sources/Resampling.h"

#include <osg/Image>

namespace osgEarth {

/// A square tile image to be made, and the part of its extent that has data.
struct WarpTarget
{
    GeoExtent extent;
    int size = 0;
    GeoExtent covered;
};

/// Redraws a finished tile image for another extent, in any spatial reference. The two should have about the
/// same resolution. The result is transparent outside the source. Any thread.
osg::ref_ptr<osg::Image> warpImage(const osg::Image& source, const Georeference& sourcePlace,
                                   const WarpTarget& target, Resampling resampling);

} // namespace osgEarth
