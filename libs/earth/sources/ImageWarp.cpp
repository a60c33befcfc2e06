#include "earth/sources/ImageWarp.h"

#include "earth/geo/ImageUtils.h"
#include "earth/sources/GDALSupport.h"
#include "earth/sources/TileImage.h"

#include <gdalwarper.h>

namespace osgEarth {
namespace {

constexpr int kChannels = 4;
/// How far, in source pixels, a position may be off that was interpolated between two exact ones.
constexpr double kPositionTolerance = 0.125;

/// The channels of an RGBA image one after the other, as the warper takes them.
class Planes
{
public:
    Planes(int width, int height) : _width(width), _height(height)
    {
        for (int channel = 0; channel < kChannels; ++channel) {
            _bytes[channel].resize(std::size_t(width) * height + WARP_EXTRA_ELTS);
            _starts[channel] = _bytes[channel].data();
        }
    }

    GByte** starts() { return _starts.data(); }

    void copyFrom(const osg::Image& image)
    {
        const int channels = int(osg::Image::computeNumComponents(image.getPixelFormat()));
        std::fill(_bytes[TileImage::ALPHA].begin(), _bytes[TileImage::ALPHA].end(), TileImage::kOpaque);
        for (int row = 0; row < _height; ++row)
            for (int channel = 0; channel < channels; ++channel)
                GDALCopyWords(image.data(0, row) + channel, GDT_Byte, channels, line(channel, row), GDT_Byte,
                              1, _width);
    }

    void copyTo(osg::Image& image, int s, int t)
    {
        for (int row = 0; row < _height; ++row)
            for (int channel = 0; channel < kChannels; ++channel)
                GDALCopyWords(line(channel, row), GDT_Byte, 1, image.data(s, t + row) + channel, GDT_Byte,
                              kChannels, _width);
    }

private:
    GByte* line(int channel, int row) { return _starts[channel] + row * _width; }

    int _width;
    int _height;
    std::array<std::vector<GByte>, kChannels> _bytes;
    std::array<GByte*, kChannels> _starts{};
};

/// Finds the source pixel of each target pixel. It uses the spatial references' own transformations, as
/// setting up one of GDAL's takes longer than warping a tile.
struct PixelMapping
{
    static int transform(void* mapping, int /*toSource*/, int count, double* x, double* y, double* /*z*/,
                         int* succeeded)
    {
        const auto& [source, target] = *static_cast<const PixelMapping*>(mapping);
        std::vector<osg::Vec3d> points(count);
        for (int i = 0; i < count; ++i)
            points[i] = target.toCoordinates({x[i], y[i]});
        target.getSRS()->transform(points, source.getSRS());
        for (int i = 0; i < count; ++i) {
            const osg::Vec2d pixel = source.toPixel(points[i]);
            x[i] = pixel.x();
            y[i] = pixel.y();
            succeeded[i] = std::isfinite(x[i]) && std::isfinite(y[i]);
        }
        return TRUE;
    }

    Georeference source;
    Georeference target;
};

void runWarper(PixelMapping mapping, Planes& source, Planes& target, const PixelRect& part,
               Resampling resampling)
{
    const std::unique_ptr<void, decltype(&GDALDestroyApproxTransformer)> approximation(
        GDALCreateApproxTransformer(&PixelMapping::transform, &mapping, kPositionTolerance),
        &GDALDestroyApproxTransformer);

    // Left to guess the scale from the two sizes, the warper would blur a mosaic that overhangs the target.
    CPLStringList options;
    options.SetNameValue("XSCALE", "1").SetNameValue("YSCALE", "1");

    GDALWarpKernel kernel;
    kernel.papszWarpOptions = options.List();
    kernel.eResample = resampling == Resampling::NEAREST ? GRA_NearestNeighbour : GRA_Bilinear;
    kernel.eWorkingDataType = GDT_Byte;
    kernel.nBands = kChannels;
    kernel.nSrcXSize = mapping.source.width();
    kernel.nSrcYSize = mapping.source.height();
    kernel.papabySrcImage = source.starts();
    kernel.nDstXOff = part.x;
    kernel.nDstYOff = part.y;
    kernel.nDstXSize = part.width;
    kernel.nDstYSize = part.height;
    kernel.papabyDstImage = target.starts();
    kernel.pfnTransformer = &GDALApproxTransform;
    kernel.pTransformerArg = approximation.get();

    const GDALErrors quiet;
    kernel.PerformWarp();
}

} // namespace

osg::ref_ptr<osg::Image> warpImage(const osg::Image& source, const Georeference& sourcePlace,
                                   const WarpTarget& target, Resampling resampling)
{
    osg::ref_ptr<osg::Image> image = ImageUtils::createEmptyImage(target.size, target.size);
    const Georeference targetPlace(target.extent, target.size, target.size);

    // Far from its data, a projection may fold back onto it.
    const PixelRect part =
        targetPlace.windowOf(target.covered).clampedTo(target.size, target.size).enclosing();
    if (part.empty())
        return image;

    Planes from(source.s(), source.t());
    from.copyFrom(source);
    Planes to(part.width, part.height);
    runWarper({sourcePlace, targetPlace}, from, to, part, resampling);
    to.copyTo(*image, part.x, part.y);
    return TileImage::finish(image);
}

} // namespace osgEarth
