/*
 * Reads a window of a GDAL dataset into an 8-bit image of a given size, whatever the bands' depth,
 * palette or mask. read() cuts the window into pieces that lie within the raster, and readPiece()
 * fills each in turn: first alpha from the masks, then colours by one of three routes, for
 * palettes, plain bytes or other depths. GDAL delivers rows from the top while the image stores
 * them from the bottom, so pixels are addressed through pixelFromTop(). A failed or cancelled read
 * of any piece discards the whole image.
 */
#include "earth/sources/RasterColours.h"

#include "earth/core/ProgressCallback.h"
#include "earth/geo/ImageUtils.h"
#include "earth/sources/TileImage.h"

namespace osgEarth {
namespace {

using TileImage::ALPHA;
using TileImage::kOpaque;

/// Filtering reads every pixel of a window. Beyond this many for each one made, they are only sampled, so
/// that a vast raster without overviews still gives its tiles in good time.
constexpr double kMaxFilteredPixels = 16 * 16;

// Gives the band numbers for red, green and blue. With fewer than three bands, band 1 serves all
// of them and the result is grey. Otherwise bands 1, 2 and 3 are assumed until a band states its
// colour: a file stored as blue, green, red gives {3, 2, 1}.
std::array<int, 3> findColourBands(GDALDataset& dataset)
{
    if (dataset.GetRasterCount() < 3)
        return {1, 1, 1};

    std::array<int, 3> bands{1, 2, 3};
    for (GDALRasterBand* band : dataset.GetBands()) {
        const GDALColorInterp meaning = band->GetColorInterpretation();
        if (meaning >= GCI_RedBand && meaning <= GCI_BlueBand)
            bands[meaning - GCI_RedBand] = band->GetBand();
    }
    return bands;
}

/// The value that stands for full brightness.
int whiteOf(GDALRasterBand& band)
{
    const char* const stated = band.GetMetadataItem("NBITS", "IMAGE_STRUCTURE");
    const int usual = band.GetRasterDataType() == GDT_UInt16 ? 16 : 8;
    // A stated 12 bits give 4095. The clamp keeps the result between 1 and 65535, so it can be
    // divided by.
    return (1 << (stated ? std::clamp(std::atoi(stated), 1, 16) : usual)) - 1;
}

/// The share of a band's pixels that its smallest overview has.
double smallestOverviewShare(GDALRasterBand& band)
{
    int width = band.GetXSize();
    for (int i = 0; i < band.GetOverviewCount(); ++i)
        if (GDALRasterBand* overview = band.GetOverview(i))
            width = std::min(width, overview->GetXSize());
    // Squared because a share of pixels is wanted, taking overviews to keep the raster's
    // proportions: 512 columns out of 8192 give 1/256. Without overviews it is 1.
    return std::pow(double(width) / band.GetXSize(), 2);
}

unsigned char* pixelFromTop(osg::Image& image, int column, int row)
{
    return image.data(column, image.t() - 1 - row);
}

/// Calls `visit` with each pixel of a rectangle, and with its number there, from the top left.
template <typename Visit>
void forEachPixel(osg::Image& image, const PixelRect& rect, Visit visit)
{
    // The numbers run row by row without gaps, which matches the tightly packed buffers that
    // readBand() fills.
    const unsigned step = image.getPixelSizeInBits() / CHAR_BIT;
    for (int row = 0, number = 0; row < rect.height; ++row) {
        unsigned char* pixel = pixelFromTop(image, rect.x, rect.y + row);
        for (int column = 0; column < rect.width; ++column, pixel += step)
            visit(pixel, number++);
    }
}

int continueUnlessCanceled(double /*done*/, const char* /*message*/, void* progress)
{
    // GDAL stops the read when this returns 0, and RasterIO() then reports a failure.
    return !isCanceled(static_cast<ProgressCallback*>(progress));
}

} // namespace

// The dataset must have at least one band. A palette forces nearest sampling, since a mean of two
// indices would name an unrelated colour. Members are initialised in the order of their
// declaration, so _firstBand must be declared before _palette, and _palette before _resampling.
RasterColours::RasterColours(GDALDataset& dataset, Resampling resampling, ProgressCallback* progress)
    : _dataset(dataset),
      _firstBand(*dataset.GetRasterBand(1)),
      _palette(_firstBand.GetColorTable()),
      _colourBands(findColourBands(dataset)),
      _resampling(_palette ? Resampling::NEAREST : resampling),
      _progress(progress)
{}

osg::ref_ptr<osg::Image> RasterColours::read(const PixelWindow& window, int width, int height,
                                             const osg::Vec2d& period) const
{
    const std::vector<Piece> pieces = cutIntoPieces(window, width, height, period);
    // The opaque image is used only when a single piece fills it; otherwise the pixels outside the
    // raster must stay transparent.
    const bool isCovered = pieces.size() == 1 && pieces[0].to.width == width && pieces[0].to.height == height;
    const osg::ref_ptr<osg::Image> image = isCovered && isOpaque()
                                               ? TileImage::createOpaque(width, height)
                                               : ImageUtils::createEmptyImage(width, height);
    for (const Piece& piece : pieces)
        if (!readPiece(piece, *image))
            return nullptr;
    return TileImage::finish(image);
}

std::vector<RasterColours::Piece> RasterColours::cutIntoPieces(const PixelWindow& window, int width,
                                                               int height, const osg::Vec2d& period) const
{
    const int columns = _dataset.GetRasterXSize(), rows = _dataset.GetRasterYSize();
    const double across = window.width / width, down = window.height / height;
    // Refuses a window or image of no size, as well as infinite and NaN scales, which would spoil
    // the divisions below. read() then returns an image without data.
    if (!std::isnormal(across) || !std::isnormal(down))
        return {};

    std::vector<Piece> pieces;
    const int repeats = period == osg::Vec2d() ? 0 : 1;
    // A raster that repeats is also tried one period to either side. With 360 columns and that
    // period, a window of 20 columns from 350 drawn 20 pixels wide gives two pieces: columns 350
    // to 360 go to pixels 0 to 10, and columns 0 to 10 to pixels 10 to 20.
    for (int repeat = -repeats; repeat <= repeats; ++repeat) {
        const osg::Vec2d corner = osg::Vec2d(window.x, window.y) + period * repeat;
        const PixelWindow raster{-corner.x() / across, -corner.y() / down, columns / across, rows / down};
        const PixelRect to = raster.clampedTo(width, height).rounded();
        // Worked out again from the whole target pixels, so that rounding them does not shift the
        // picture. This may overhang the raster by part of a target pixel, hence the clamping
        // below.
        const PixelWindow from{corner.x() + to.x * across, corner.y() + to.y * down, to.width * across,
                               to.height * down};
        if (!to.empty())
            pieces.push_back({from.clampedTo(columns, rows), to});
    }
    return pieces;
}

bool RasterColours::isOpaque() const
{
    // Palette entries can carry their own alpha, so a palette rules this out even when every pixel
    // is valid.
    return !_palette && _firstBand.GetMaskFlags() == GMF_ALL_VALID;
}

GDALRasterIOExtraArg RasterColours::describe(const Piece& piece) const
{
    // Source pixels for each one made, at full resolution. Drawing 8192 x 8192 as 256 x 256 gives
    // 1024: without overviews that exceeds 256 and is sampled, but with a smallest overview of
    // 1/256 it drops to 4 and is filtered.
    const double reduction = piece.from.width / piece.to.width * piece.from.height / piece.to.height;
    const bool filters = _resampling == Resampling::BILINEAR &&
                         reduction * smallestOverviewShare(_firstBand) <= kMaxFilteredPixels;

    GDALRasterIOExtraArg request;
    INIT_RASTERIO_EXTRA_ARG(request);
    request.eResampleAlg = filters ? GRIORA_Bilinear : GRIORA_NearestNeighbour;
    request.pfnProgress = &continueUnlessCanceled;
    request.pProgressData = _progress;
    // Makes GDAL use the fractional window below; the whole-pixel one passed to RasterIO() only
    // encloses it.
    request.bFloatingPointWindowValidity = TRUE;
    request.dfXOff = piece.from.x;
    request.dfYOff = piece.from.y;
    request.dfXSize = piece.from.width;
    request.dfYSize = piece.from.height;
    return request;
}

// The buffer must hold one value of the given type for each target pixel, as the zero spacings
// pack them without gaps.
bool RasterColours::readBand(GDALRasterBand& band, const Piece& piece, GDALDataType type, void* values) const
{
    const PixelRect from = piece.from.enclosing();
    GDALRasterIOExtraArg request = describe(piece);
    return band.RasterIO(GF_Read, from.x, from.y, from.width, from.height, values, piece.to.width,
                         piece.to.height, type, 0, 0, &request) == CE_None;
}

bool RasterColours::readPiece(const Piece& piece, osg::Image& image) const
{
    // The mask goes first because readPalette() multiplies the alpha that it leaves.
    const bool hasAlpha = image.getPixelFormat() == GL_RGBA;
    if (hasAlpha && !readMask(piece, image))
        return false;
    if (_palette)
        return readPalette(piece, image);
    return whiteOf(_firstBand) == UCHAR_MAX ? readBytes(piece, image) : readDeepColours(piece, image);
}

bool RasterColours::readBytes(const Piece& piece, osg::Image& image) const
{
    const PixelRect from = piece.from.enclosing();
    GDALRasterIOExtraArg request = describe(piece);
    std::array<int, 3> bands = _colourBands;
    const GSpacing pixelStep = image.getPixelSizeInBits() / CHAR_BIT;
    // Starting at the piece's top left pixel, a negative step moves down the picture, towards the
    // start of the image's memory. The band step of 1 interleaves the channels, and any alpha byte
    // is passed over.
    const GSpacing rowStep = -GSpacing(image.getRowStepInBytes());
    return _dataset.RasterIO(GF_Read, from.x, from.y, from.width, from.height,
                             pixelFromTop(image, piece.to.x, piece.to.y), piece.to.width, piece.to.height,
                             GDT_Byte, int(bands.size()), bands.data(), pixelStep, rowStep, 1,
                             &request) == CE_None;
}

bool RasterColours::readDeepColours(const Piece& piece, osg::Image& image) const
{
    const int white = whiteOf(_firstBand);
    std::vector<GUInt16> values(std::size_t(piece.to.width) * piece.to.height);
    for (std::size_t channel = 0; channel < _colourBands.size(); ++channel) {
        if (!readBand(*_dataset.GetRasterBand(_colourBands[channel]), piece, GDT_UInt16, values.data()))
            return false;
        forEachPixel(image, piece.to, [&](unsigned char* pixel, int number) {
            // In 12-bit data 2048 becomes 2048 * 255 / 4095 = 127. Values above white are cut
            // first, as they would overflow the byte.
            pixel[channel] = std::min<int>(values[number], white) * UCHAR_MAX / white;
        });
    }
    return true;
}

bool RasterColours::readPalette(const Piece& piece, osg::Image& image) const
{
    std::vector<GUInt16> indices(std::size_t(piece.to.width) * piece.to.height);
    if (!readBand(_firstBand, piece, GDT_UInt16, indices.data()))
        return false;

    forEachPixel(image, piece.to, [&](unsigned char* pixel, int number) {
        // Starts at zero, so an index beyond the table yields transparent black.
        GDALColorEntry colour{};
        _palette->GetColorEntryAsRGB(indices[number], &colour);
        pixel[TileImage::RED] = colour.c1;
        pixel[TileImage::GREEN] = colour.c2;
        pixel[TileImage::BLUE] = colour.c3;
        pixel[ALPHA] = pixel[ALPHA] * colour.c4 / kOpaque;
    });
    return true;
}

bool RasterColours::readMask(const Piece& piece, osg::Image& image) const
{
    // With a no-data value for each band, a pixel shows when any band has data: pure red is not a hole.
    const bool isShared = _firstBand.GetMaskFlags() & (GMF_PER_DATASET | GMF_ALL_VALID);
    std::vector<GByte> mask(std::size_t(piece.to.width) * piece.to.height);
    for (const int band : _colourBands) {
        if (!readBand(*_dataset.GetRasterBand(band)->GetMaskBand(), piece, GDT_Byte, mask.data()))
            return false;
        forEachPixel(image, piece.to, [&](unsigned char* pixel, int number) {
            // Taking the larger value joins the masks of the bands, and relies on alpha being 0
            // when the image is created.
            pixel[ALPHA] = std::max(pixel[ALPHA], mask[number]);
        });
        // One mask serves all bands here, so reading it again would add nothing.
        if (isShared)
            break;
    }
    return true;
}

} // namespace osgEarth
