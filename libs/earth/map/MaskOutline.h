#pragma once

#include "earth/core/Config.h"
#include "earth/geo/SpatialReference.h"

#include <vector>

namespace osgEarth {

/// The rim of a hole in the terrain.
struct MaskOutline
{
    /// From a "features" element: the outer ring of the first polygon of its "url", a vector file, or of its
    /// "geometry", a well-known text. Throws std::runtime_error with the reason when there is none.
    static MaskOutline read(const Config& features);

    /// A "features" element that holds the outline itself.
    Config toConfig() const;

    /// Null when the points are in the map's own.
    const SpatialReference* srs = nullptr;
    /// None is repeated.
    std::vector<osg::Vec3d> points;
};

} // namespace osgEarth
