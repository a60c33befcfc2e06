#include "earth/sources/GDALTileSource.h"

#include "earth/core/CallAside.h"
#include "earth/sources/Extents.h"
#include "earth/sources/HTTPClient.h"
#include "earth/sources/Longitudes.h"
#include "earth/sources/RasterColours.h"
#include "earth/sources/RasterHeights.h"
#include "earth/sources/URL.h"

#include <ogr_spatialref.h>

#include <optional>
#include <utility>

namespace osgEarth {
namespace {

constexpr int kImageSize = 256;
/// Keeps rounding from adding a level to a raster whose resolution is exactly that of one.
constexpr double kResolutionTolerance = 1.001;

bool readTransform(GDALDataset& dataset, Georeference::Transform& transform)
{
    const int approximateOK = TRUE;
    return dataset.GetGeoTransform(transform.data()) == CE_None ||
           GDALGCPsToGeoTransform(dataset.GetGCPCount(), dataset.GetGCPs(), transform.data(), approximateOK);
}

/// Null when the raster's is of no use. One that names none is taken to be in degrees.
const SpatialReference* readSRS(GDALDataset& dataset)
{
    const OGRSpatialReference* srs =
        dataset.GetSpatialRef() ? dataset.GetSpatialRef() : dataset.GetGCPSpatialRef();
    if (!srs || srs->IsEmpty())
        return SpatialReference::wgs84();

    char* wkt = nullptr;
    const char* const options[] = {"FORMAT=WKT2", nullptr};
    srs->exportToWkt(&wkt, options);
    const std::unique_ptr<char, decltype(&VSIFree)> owner(wkt, &VSIFree);
    return wkt ? SpatialReference::get(wkt) : nullptr;
}

/// A grid whose pixel centres lie on the poles reaches a little beyond them.
bool couldBeDegrees(const GeoExtent& extent)
{
    constexpr double kMaxLatitude = 100.0;
    return extent.yMin() >= -kMaxLatitude && extent.yMax() <= kMaxLatitude &&
           extent.xMin() >= -kFullTurn - kMaxLatitude && extent.xMax() <= kFullTurn + kMaxLatitude;
}

/// The raster's pixels along a side of a level 0 tile, at the scale that it has in the middle of its
/// footprint.
double measurePixelsAcrossRootTile(const Georeference& place, const GeoExtent& footprint,
                                   const Profile& profile)
{
    const double step = std::min(footprint.width(), footprint.height()) / 1000.0;
    osg::Vec3d middle = footprint.getCentroid().vec3d();
    if (!footprint.getCentroid().transform(place.getSRS()).isValid()) // it is beyond the raster's horizon
        middle = place.getExtent().getCentroid().transform(profile.getSRS()).vec3d();
    std::vector<osg::Vec3d> points{middle, middle + osg::Vec3d(step, 0, 0), middle + osg::Vec3d(0, step, 0)};
    profile.getSRS()->transform(points, place.getSRS());

    const auto pixelsPerUnitTowards = [&](const osg::Vec3d& point) {
        const osg::Vec3d offset = point - points[0];
        const double dx = place.getSRS()->isGeographic() ? longitudeNear(0.0, offset.x()) : offset.x();
        return place.toPixelStep(dx, offset.y()).length() / step;
    };
    double width = 0.0, height = 0.0;
    profile.getTileDimensions(0, width, height);
    return std::max(width * pixelsPerUnitTowards(points[1]), height * pixelsPerUnitTowards(points[2]));
}

/// The size at which to read a side of a window before it is warped: its own, unless the target is far
/// smaller.
int sizeToWarpFrom(double rasterPixels, double targetPixels)
{
    constexpr double kOversampling = 1.5;
    return int(std::ceil(std::clamp(rasterPixels, 1.0, std::max(1.0, targetPixels * kOversampling))));
}

/// The whole pixels that hold an extent of any spatial reference, with a margin for the filter. Only in a
/// raster that wraps around do they reach beyond its sides.
PixelWindow pixelsUnder(const GeoExtent& extent, const Georeference& place)
{
    GeoExtent native = extent.transform(place.getSRS());
    if (!place.wrapsAround())
        native = native.clampedTo(place.getExtent());
    const PixelWindow exact = place.windowOf(native.isValid() ? native : place.getExtent());

    const double x = std::floor(exact.x) - 1.0, y = std::floor(exact.y) - 1.0;
    const PixelWindow wide{x, y, std::ceil(exact.x + exact.width) + 1.0 - x,
                           std::ceil(exact.y + exact.height) + 1.0 - y};
    const PixelWindow inside = wide.clampedTo(place.width(), place.height());
    return place.wrapsAround() ? PixelWindow{wide.x, inside.y, wide.width, inside.height} : inside;
}

} // namespace

GDALTileSource::GDALTileSource(std::string location, Resampling resampling)
    : _location(std::move(location)), _resampling(resampling)
{}

std::string GDALTileSource::open(const Profile* mapProfile)
{
    _profile = mapProfile;
    std::string problem = download();
    if (problem.empty()) {
        const GDALErrors errors;
        problem = _datasets.with(
            [this] { return openDataset(); },
            [&](GDALDataset* dataset) { return dataset ? locate(*dataset) : errors.reason(); });
    }
    return problem.empty() ? problem : describeProblem(_location, problem);
}

std::string GDALTileSource::download()
{
    if (!URL::isRemote(_location) || _download)
        return {};
    FetchResult fetched = HTTPClient().get(_location);
    if (fetched.status == FetchResult::OK)
        _download = std::make_unique<MemoryFile>(std::move(fetched.bytes));
    return fetched.reason;
}

std::string GDALTileSource::locate(GDALDataset& dataset)
{
    Georeference::Transform transform{};
    if (!readTransform(dataset, transform))
        return "it does not say where it lies";
    const SpatialReference* srs = readSRS(dataset);
    if (!srs)
        return "its reference system is neither geographic nor projected";

    _readsAside = mayFetch(dataset);
    _place = Georeference(srs, transform, dataset.GetRasterXSize(), dataset.GetRasterYSize());
    if (!_place.isValid())
        return "its position or pixel size is unusable";
    if (srs->isGeographic() && !couldBeDegrees(_place.getExtent()))
        return "its coordinates are not degrees, and it names no projection";

    _footprint = footprintIn(*_profile, _place.getExtent());
    if (_footprint.isValid())
        _pixelsAcrossRootTile = measurePixelsAcrossRootTile(_place, _footprint, *_profile);
    return _footprint.isValid() && std::isnormal(_pixelsAcrossRootTile) ? "" : "it lies outside the map";
}

GDALDatasetUniquePtr GDALTileSource::openDataset() const
{
    return openRaster(_download ? _download->name() : _location);
}

/// Calls `read` with a dataset that no other thread is using, and warns when it returns null.
///
/// GDAL fetches a remote raster itself, as a path in "/vsicurl/" or a driver that asks a server names it, and
/// waits for its server at its own limits, whatever becomes of the load: it looks at a load's cancellation
/// only between blocks. So such a read runs aside, and the load goes on without it once it is cancelled, or
/// its view closes: the read ends on its own, with this source held until then. A raster of files on this
/// machine is read on the load's own thread, which saves two thread switches a tile. `read` holds what it
/// uses, and is given the progress to look at: aside, none, as `isCanceled(nullptr)` tells it all.
template <typename Read>
auto GDALTileSource::readTile(ProgressCallback* progress, Read read)
{
    using Tile = decltype(read(std::declval<GDALDataset&>(), progress));
    const osg::ref_ptr<GDALTileSource> self(this);
    const auto readWith = [self, read](ProgressCallback* load) {
        const GDALErrors errors;
        Tile tile = self->_datasets.with(
            [&] { return self->openDataset(); },
            [&](GDALDataset* dataset) { return dataset ? read(*dataset, load) : nullptr; });
        return std::make_pair(tile, tile ? std::string() : errors.reason());
    };
    const std::optional<std::pair<Tile, std::string>> done =
        _readsAside ? callAside(progress, [readWith] { return readWith(nullptr); })
                    : std::make_optional(readWith(progress));
    if (!done)
        return Tile();
    if (!done->first && !isCanceled(progress))
        _log.cannotRead(_location, done->second);
    return done->first;
}

double GDALTileSource::pixelsAcrossTile(unsigned level) const
{
    return std::ldexp(_pixelsAcrossRootTile, -int(level));
}

bool GDALTileSource::hasDataFor(const TileKey& key, unsigned cells) const
{
    const bool addsDetail =
        key.getLOD() == 0 || pixelsAcrossTile(key.getLOD() - 1) > cells * kResolutionTolerance;
    return addsDetail && hasDataInExtent(key.getExtent());
}

osg::ref_ptr<osg::Image> GDALTileSource::createImage(const TileKey& key, ProgressCallback* progress)
{
    if (!hasDataFor(key, kImageSize))
        return nullptr;
    // The read holds this source.
    return readTile(progress, [this, extent = key.getExtent()](GDALDataset& dataset, ProgressCallback* load) {
        return readImage(dataset, extent, load);
    });
}

osg::ref_ptr<osg::Image> GDALTileSource::readImage(GDALDataset& dataset, const GeoExtent& extent,
                                                   ProgressCallback* progress) const
{
    const RasterColours colours(dataset, _resampling, progress);
    const osg::Vec2d period = _place.toPixelStep(_place.getSRS()->isGeographic() ? kFullTurn : 0.0, 0.0);
    if (_place.isNorthUp() && _place.getSRS()->isEquivalentTo(extent.getSRS()))
        return colours.read(_place.windowOf(extent), kImageSize, kImageSize, period);

    const WarpTarget target{extent, kImageSize, _footprint.clampedTo(extent)};
    const PixelWindow window = pixelsUnder(target.covered, _place);
    const double targetPixels = kImageSize * std::max(target.covered.width() / extent.width(),
                                                      target.covered.height() / extent.height());
    const int width = sizeToWarpFrom(window.width, targetPixels);
    const int height = sizeToWarpFrom(window.height, targetPixels);

    const osg::ref_ptr<osg::Image> unwarped = colours.read(window, width, height, period);
    return unwarped ? warpImage(*unwarped, _place.ofImage(window, width, height), target, _resampling)
                    : nullptr;
}

osg::ref_ptr<osg::HeightField> GDALTileSource::createHeightField(const TileKey& key, unsigned size,
                                                                 ElevationInterpolation interpolation,
                                                                 ProgressCallback* progress)
{
    if (!hasDataFor(key, size - 1))
        return nullptr;

    std::vector<osg::Vec3d> positions = samplePositions(key.getExtent(), size, size);
    _profile->getSRS()->transform(positions, _place.getSRS());

    // As for images.
    const auto read = [this, key, size, interpolation, positions = std::move(positions)](
                          GDALDataset& dataset, ProgressCallback* load) -> osg::ref_ptr<osg::HeightField> {
        const double spacing = pixelsAcrossTile(key.getLOD()) / (size - 1);
        RasterHeights raster(*dataset.GetRasterBand(1), spacing, _place.wrapsAround());
        const auto field = HeightFieldUtils::createReferenceHeightField(key.getExtent(), size, size);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (raster.hasFailed() || (i % size == 0 && isCanceled(load)))
                return nullptr;
            field->getHeightList()[i] = raster.sample(_place.toPixel(positions[i]), interpolation);
        }
        return raster.hasFailed() ? nullptr : field;
    };
    return readTile(progress, read);
}

} // namespace osgEarth
