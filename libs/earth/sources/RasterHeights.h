#pragma once

#include "earth/geo/HeightFieldUtils.h"
#include "earth/sources/PixelRect.h"

#include <gdal_priv.h>

namespace osgEarth {

/// Reads metres from a band or one of its overviews. A pixel that is masked, is not a number, or is a height
/// that the earth does not have, is NO_DATA_VALUE. It is for the thread that has the dataset.
class RasterHeights
{
public:
    /// Reads the coarsest overview whose pixels span at most `spacing` of the band's own.
    /// In a raster that wraps around, the last column adjoins the first.
    explicit RasterHeights(GDALRasterBand& band, double spacing = 1.0, bool wrapsAround = false);

    /// Row by row from the top; empty on a GDAL error.
    std::vector<float> read(const PixelRect& rect) const;

    /// The height at a position in the band's own pixel coordinates; NO_DATA_VALUE outside it.
    /// It depends on nothing but the position, so tiles agree on the edges that they share.
    float sample(const osg::Vec2d& position, ElevationInterpolation interpolation);

    /// Whether a sample met a GDAL error.
    bool hasFailed() const { return _hasFailed; }

private:
    /// Samples are read a small square at a time, so that widely spaced ones skip the pixels between them.
    struct Patch
    {
        PixelRect rect;
        std::vector<float> heights;
    };
    static constexpr int kPatchSize = 32;
    static constexpr int kPatchesAcross = 32;
    static constexpr int kPatchesDown = 2;

    float pixel(int column, int row);

    GDALRasterBand& _band;
    GDALRasterBand& _overview;
    const bool _wrapsAround;
    std::array<std::array<Patch, kPatchesAcross>, kPatchesDown> _patches;
    const osg::ref_ptr<osg::HeightField> _cell = new osg::HeightField; ///< The four pixels around a sample.
    bool _hasFailed = false;
};

} // namespace osgEarth
