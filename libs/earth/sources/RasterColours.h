#pragma once

#include "earth/sources/PixelRect.h"
#include "earth/sources/Resampling.h"

#include <gdal_priv.h>
#include <osg/Image>
#include <osg/Vec2d>

#include <array>

namespace osgEarth {

class ProgressCallback;

/// Reads a grey, paletted or colour raster into tile images. What its alpha band, mask or no-data value hides
/// is transparent. It is for the thread that has the dataset.
class RasterColours
{
public:
    RasterColours(GDALDataset& dataset, Resampling resampling, ProgressCallback* progress = nullptr);

    /// The finished image of a window, whose last row comes first. What lies beyond the raster is
    /// transparent, unless the same pixels recur there: `period` is the step, if any, after which they do.
    /// Null on a GDAL error, and when cancelled.
    osg::ref_ptr<osg::Image> read(const PixelWindow& window, int width, int height,
                                  const osg::Vec2d& period = {}) const;

private:
    /// A window inside the raster, and where it goes in the image, counting rows from the top.
    struct Piece
    {
        PixelWindow from;
        PixelRect to;
    };

    std::vector<Piece> cutIntoPieces(const PixelWindow& window, int width, int height,
                                     const osg::Vec2d& period) const;
    bool isOpaque() const;
    GDALRasterIOExtraArg describe(const Piece& piece) const;
    bool readBand(GDALRasterBand& band, const Piece& piece, GDALDataType type, void* values) const;

    bool readPiece(const Piece& piece, osg::Image& image) const;
    bool readBytes(const Piece& piece, osg::Image& image) const;
    bool readDeepColours(const Piece& piece, osg::Image& image) const;
    bool readPalette(const Piece& piece, osg::Image& image) const;
    bool readMask(const Piece& piece, osg::Image& image) const;

    GDALDataset& _dataset;
    GDALRasterBand& _firstBand;
    const GDALColorTable* _palette;
    std::array<int, 3> _colourBands; ///< Red, green and blue, counted from 1.
    Resampling _resampling;
    ProgressCallback* _progress;
};

} // namespace osgEarth
