/*
 * Finds one polygon in a vector file or a well-known text and reduces its outer ring to a plain
 * list of corners, and writes such a list back as an element. read() picks the reader; both
 * readers share the search for the ring and the cleaning of its points. Every failure they detect
 * is thrown with a phrase that a caller can put after the mask's name. The points are copied out,
 * so no GDAL object outlives the call.
 */
#include "earth/map/MaskOutline.h"

#include "earth/sources/GDALSupport.h"
#include "earth/sources/HTTPClient.h"
#include "earth/sources/URL.h"

#include <ogrsf_frmts.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace osgEarth {
namespace {

constexpr std::size_t kLeastPoints = 3;

const SpatialReference* findSRS(const std::string& definition)
{
    const SpatialReference* srs = SpatialReference::get(definition);
    if (!srs)
        throw std::runtime_error("its reference system is unknown");
    return srs;
}

const SpatialReference* findSRS(const OGRSpatialReference& ogrSRS)
{
    // OGR allocates the text and it has to be released with CPLFree, so it is copied first. A
    // std::string must not be built from null, hence the test.
    char* text = nullptr;
    ogrSRS.exportToWkt(&text);
    const std::string wkt = text ? text : "";
    CPLFree(text);
    return findSRS(wkt);
}

/// Null when the geometry, which may be null, holds no polygon.
const OGRLinearRing* firstOuterRing(const OGRGeometry* geometry)
{
    // A cast of null gives null, so a null geometry falls through to the end. Multipolygons are
    // collections too and are searched depth first; an empty polygon has no ring, and the search
    // moves on to the next member.
    if (const auto* polygon = dynamic_cast<const OGRPolygon*>(geometry))
        return polygon->getExteriorRing();
    if (const auto* collection = dynamic_cast<const OGRGeometryCollection*>(geometry))
        for (const OGRGeometry* member : *collection)
            if (const OGRLinearRing* ring = firstOuterRing(member))
                return ring;
    return nullptr;
}

std::vector<osg::Vec3d> distinctPoints(const OGRLinearRing& ring)
{
    std::vector<osg::Vec3d> points;
    for (const OGRPoint& point : ring) {
        // One sum tests all three: an infinity or a NaN in any of them leaves it not finite, and
        // opposite infinities add up to NaN.
        if (!std::isfinite(point.getX() + point.getY() + point.getZ()))
            throw std::runtime_error("a point of its polygon is not a number");
        points.emplace_back(point.getX(), point.getY(), point.getZ());
    }

    // Heights are left out: of two neighbours one above the other, only the first stays.
    const auto samePlace = [](const auto& a, const auto& b) { return a.x() == b.x() && a.y() == b.y(); };
    points.erase(std::unique(points.begin(), points.end(), samePlace), points.end());
    // std::unique sees only neighbours, so the point that closes the ring needs its own test. A A
    // B C A becomes A B C A above, and A B C here.
    if (points.size() > 1 && samePlace(points.front(), points.back()))
        points.pop_back();
    // Counted after the cleaning: a closed triangle arrives with four points and passes with
    // three.
    if (points.size() < kLeastPoints)
        throw std::runtime_error("its polygon has fewer than three corners");
    return points;
}

/// A file on a web server is fetched with the limits of tiles: GDAL would fetch it itself, and wait for ever
/// on a server that takes the connection and sends nothing.
std::optional<MemoryFile> download(const std::string& path)
{
    // Empty means that the path is local and can be opened as it stands.
    if (!URL::isRemote(path))
        return std::nullopt;
    FetchResult fetched = HTTPClient().get(path);
    if (fetched.status != FetchResult::OK)
        throw std::runtime_error(path + ": " + fetched.reason);
    return std::make_optional<MemoryFile>(std::move(fetched.bytes));
}

MaskOutline readFile(const std::string& path)
{
    // GDAL opens files only with drivers that are registered, so this comes before Open().
    registerGDALDrivers();
    if (refuseSpecialFile(path))
        throw std::runtime_error(path + " is not a file");
    // Declared before the dataset and so destroyed after it: GDAL may read from the memory file
    // until the dataset is closed.
    const std::optional<MemoryFile> downloaded = download(path);
    const std::string& local = downloaded ? downloaded->name() : path;
    const GDALDatasetUniquePtr file(GDALDataset::Open(local.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!file)
        throw std::runtime_error(path + " is missing or is no vector file");
    // The first polygon wins, in the order of layers and then features; later ones are not read.
    // The ring belongs to the feature, so its points are copied before the loop lets go of it.
    for (OGRLayer* layer : file->GetLayers())
        for (const auto& feature : *layer)
            if (const OGRLinearRing* ring = firstOuterRing(feature->GetGeometryRef())) {
                const OGRSpatialReference* srs = layer->GetSpatialRef();
                return {srs ? findSRS(*srs) : nullptr, distinctPoints(*ring)};
            }
    throw std::runtime_error(path + " holds no polygon");
}

MaskOutline readText(const std::string& wkt)
{
    // Stays null when the text cannot be parsed. Unreadable text and a geometry without a polygon
    // thus end in the same error.
    OGRGeometry* parsed = nullptr;
    OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &parsed);
    const OGRGeometryUniquePtr geometry(parsed);
    const OGRLinearRing* ring = firstOuterRing(geometry.get());
    if (!ring)
        throw std::runtime_error("its features have neither a url nor a polygon as their geometry");
    return {nullptr, distinctPoints(*ring)};
}

} // namespace

MaskOutline MaskOutline::read(const Config& features)
{
    if (const std::string& driver = features.value("driver"); !driver.empty() && driver != "ogr")
        throw std::runtime_error("there is no feature driver \"" + driver + "\"");

    // Has to be a named local: a temporary would be gone before the readers run.
    const GDALErrors keptOffStandardError;
    MaskOutline outline =
        features.hasChild("url") ? readFile(features.path("url")) : readText(features.value("geometry"));
    // Replaces the file's own reference system without converting the points: it says what their
    // numbers mean.
    if (features.hasChild("srs"))
        outline.srs = findSRS(features.value("srs"));
    return outline;
}

Config MaskOutline::toConfig() const
{
    OGRLinearRing ring;
    for (const osg::Vec3d& point : points)
        ring.addPoint(point.x(), point.y(), point.z());
    // Repeats the first point at the end, as a polygon's text requires; distinctPoints() takes it
    // off again on reading.
    ring.closeRings();
    OGRPolygon polygon;
    // addRing() copies the ring, so the local one may go out of scope.
    polygon.addRing(&ring);

    Config features("features");
    features.set("driver", "ogr");
    features.set("geometry", polygon.exportToWkt());
    if (srs)
        features.set("srs", srs->getDefinition());
    return features;
}

} // namespace osgEarth
