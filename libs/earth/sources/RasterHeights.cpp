/*
 * Turns the stored values of a raster band into heights in metres, either for a whole rectangle or
 * interpolated at one position. The constructor settles which overview serves all reads. A sample
 * maps its position from the band's pixels to the overview's, gathers the four surrounding pixels
 * through a small cache of square patches, and interpolates between them. The cache, the shared
 * cell and the failure flag change as samples are taken.
 */
#include "earth/sources/RasterHeights.h"

namespace osgEarth {
namespace {

/// Beyond this, in metres either way, a value is a marker that the file forgot to declare, such as -32768.
constexpr double kMaxHeight = 30000.0;
/// In pixels: a sample on the raster's very edge must not be lost to rounding.
constexpr double kEdgeTolerance = 1e-6;

GDALRasterBand& chooseOverview(GDALRasterBand& band, double spacing)
{
    GDALRasterBand* coarsest = &band;
    for (int i = 0; i < band.GetOverviewCount(); ++i) {
        GDALRasterBand* overview = band.GetOverview(i);
        // For a band 1000 wide and a spacing of 4, widths 500 and 250 pass and 125 does not (125 *
        // 4 < 1000), so 250 is chosen. At a spacing of 1 the band itself remains.
        if (overview && overview->GetXSize() < coarsest->GetXSize() &&
            overview->GetXSize() * spacing >= band.GetXSize())
            coarsest = overview;
    }
    return *coarsest;
}

template <typename T>
bool readPixels(GDALRasterBand& band, const PixelRect& rect, GDALDataType type, std::vector<T>& values)
{
    values.resize(std::size_t(rect.width) * rect.height);
    return band.RasterIO(GF_Read, rect.x, rect.y, rect.width, rect.height, values.data(), rect.width,
                         rect.height, type, 0, 0, nullptr) == CE_None;
}

bool isWithin(double position, int size)
{
    return position >= -kEdgeTolerance && position <= size + kEdgeTolerance;
}

} // namespace

RasterHeights::RasterHeights(GDALRasterBand& band, double spacing, bool wrapsAround)
    : _band(band), _overview(chooseOverview(band, spacing)), _wrapsAround(wrapsAround)
{
    _cell->allocate(2, 2);
}

std::vector<float> RasterHeights::read(const PixelRect& rect) const
{
    std::vector<float> heights;
    std::vector<GByte> mask;
    const bool isMasked = _overview.GetMaskFlags() != GMF_ALL_VALID;
    if (!readPixels(_overview, rect, GDT_Float32, heights) ||
        (isMasked && !readPixels(*_overview.GetMaskBand(), rect, GDT_Byte, mask)))
        return {};

    const double scale = _band.GetScale(), offset = _band.GetOffset();
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double metres = heights[i] * scale + offset;
        // A NaN fails the comparison too, so it needs no test of its own.
        const bool isHeight = std::abs(metres) <= kMaxHeight && (!isMasked || mask[i] != 0);
        heights[i] = isHeight ? float(metres) : NO_DATA_VALUE;
    }
    return heights;
}

float RasterHeights::sample(const osg::Vec2d& position, ElevationInterpolation interpolation)
{
    const bool isInColumns =
        _wrapsAround ? std::isfinite(position.x()) : isWithin(position.x(), _band.GetXSize());
    if (!isInColumns || !isWithin(position.y(), _band.GetYSize()))
        return NO_DATA_VALUE;

    // A pixel's value lies at its centre.
    const double x = position.x() * _overview.GetXSize() / _band.GetXSize() - 0.5;
    // With an overview of half the size, position 10 becomes 4.5: halfway between the centres of
    // pixels 4 and 5.
    const double y = position.y() * _overview.GetYSize() / _band.GetYSize() - 0.5;
    const int left = int(std::floor(x)), top = int(std::floor(y));
    for (const int across : {0, 1})
        for (const int down : {0, 1})
            _cell->setHeight(across, 1 - down, pixel(left + across, top + down));
    return HeightFieldUtils::getHeightAtNormalizedLocation(_cell, x - left, 1.0 - (y - top), interpolation);
}

float RasterHeights::pixel(int column, int row)
{
    const int columns = _overview.GetXSize(), rows = _overview.GetYSize();
    if (_wrapsAround && (column < 0 || column >= columns))
        column += column < 0 ? columns : -columns;
    // Position 0 gives column -1, as centres lie half a pixel in; without wrapping, the edge pixel
    // is repeated there.
    column = std::clamp(column, 0, columns - 1);
    row = std::clamp(row, 0, rows - 1);

    // Distant patches share a slot: columns 64 and 1088 both fall in slot 2, so the patch's origin
    // must be compared before its heights are used.
    Patch& patch = _patches[row / kPatchSize % kPatchesDown][column / kPatchSize % kPatchesAcross];
    const int left = column - column % kPatchSize, top = row - row % kPatchSize;
    // After one failed read nothing more is read, and every later pixel is NO_DATA_VALUE.
    if (!_hasFailed && (patch.heights.empty() || patch.rect.x != left || patch.rect.y != top)) {
        patch.rect = {left, top, std::min(kPatchSize, columns - left), std::min(kPatchSize, rows - top)};
        patch.heights = read(patch.rect);
        _hasFailed = patch.heights.empty();
    }
    return _hasFailed ? NO_DATA_VALUE : patch.heights[(row - top) * patch.rect.width + column - left];
}

} // namespace osgEarth
