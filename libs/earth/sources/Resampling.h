#pragma once

namespace osgEarth {

enum class Resampling
{
    BILINEAR,
    NEAREST ///< For a coverage, whose pixels are codes that must not be mixed.
};

} // namespace osgEarth
