#include "earth/geo/SpatialReference.h"

#include "earth/core/Pool.h"
#include "earth/core/StringUtils.h"

#include <GeographicLib/Geocentric.hpp>
#include <cpl_error.h>
#include <ogr_spatialref.h>

#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace osgEarth {
namespace {

using Transformation = OGRCoordinateTransformation;

bool isFinite(const osg::Vec3d& point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y()) && std::isfinite(point.z());
}

/// No place on earth has a larger coordinate, even in millimetres. GDAL may never finish converting a vast
/// one.
bool isConvertible(const osg::Vec3d& point)
{
    constexpr double kLargestCoordinate = 1e11;
    return std::abs(point.x()) <= kLargestCoordinate && std::abs(point.y()) <= kLargestCoordinate;
}

/// The edges of a rectangle, in order around it, with the points between its corners that a curved image of
/// it needs.
std::vector<osg::Vec3d> ringAround(const osg::BoundingBoxd& bounds)
{
    constexpr int kStepsPerEdge = 22; // 21 points between corners, as GDAL takes, so that the two agree
    const osg::Vec3d corners[] = {{bounds.xMin(), bounds.yMin(), 0.0},
                                  {bounds.xMax(), bounds.yMin(), 0.0},
                                  {bounds.xMax(), bounds.yMax(), 0.0},
                                  {bounds.xMin(), bounds.yMax(), 0.0}};
    std::vector<osg::Vec3d> ring;
    ring.reserve(4 * kStepsPerEdge);
    for (int edge = 0; edge < 4; ++edge)
        for (int step = 0; step < kStepsPerEdge; ++step)
            ring.push_back(corners[edge] + (corners[(edge + 1) % 4] - corners[edge]) * step / kStepsPerEdge);
    return ring;
}

/// The western and eastern bounds of a ring of longitudes that crosses the antimeridian, the eastern one
/// beyond 180, or nothing when it does not cross it. Across it, a step from one point to the next jumps by
/// more than half a turn, and the longitudes cover less once those in the west are counted a turn further on.
std::optional<std::pair<double, double>> longitudesAcrossTheAntimeridian(const std::vector<osg::Vec3d>& ring)
{
    bool jumps = false;
    double west = HUGE_VAL, east = -HUGE_VAL, shiftedWest = HUGE_VAL, shiftedEast = -HUGE_VAL;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const double longitude = ring[i].x(), shifted = longitude < 0.0 ? longitude + 360.0 : longitude;
        jumps = jumps || std::abs(ring[(i + 1) % ring.size()].x() - longitude) > 180.0;
        west = std::min(west, longitude);
        east = std::max(east, longitude);
        shiftedWest = std::min(shiftedWest, shifted);
        shiftedEast = std::max(shiftedEast, shifted);
    }
    if (!jumps || shiftedEast - shiftedWest >= east - west)
        return std::nullopt;
    return std::pair(shiftedWest, shiftedEast);
}

/// Empty when the definition names no system that a map can be in.
std::optional<OGRSpatialReference> parseDefinition(const std::string& definition)
{
    const std::string name = toLower(definition);
    const char* input = name == "wgs84"                ? "EPSG:4326"
                        : name == "spherical-mercator" ? "EPSG:3857"
                                                       : definition.c_str();

    // The limitations keep a definition from making GDAL open a file or a URL.
    OGRSpatialReference srs;
    if (srs.SetFromUserInput(input, OGRSpatialReference::SET_FROM_USER_INPUT_LIMITATIONS_get()) !=
        OGRERR_NONE)
        return std::nullopt;
    srs.StripVertical();
    if (!srs.IsGeographic() && !srs.IsProjected())
        return std::nullopt;
    if (!std::isnormal(srs.GetSemiMajor()) || !(srs.GetSemiMinor() > 0.0))
        return std::nullopt;
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

std::string wktOf(const OGRSpatialReference& srs)
{
    const char* const options[] = {"FORMAT=WKT2_2019", nullptr};
    char* text = nullptr;
    srs.exportToWkt(&text, options);
    std::string wkt = text ? text : "";
    CPLFree(text);
    return wkt;
}

} // namespace

/// What the libraries hold for one system.
struct SpatialReference::Geodesy
{
    explicit Geodesy(const OGRSpatialReference& system)
        : ogr(system), earth(ogr.GetSemiMajor(), 1.0 - ogr.GetSemiMinor() / ogr.GetSemiMajor())
    {}

    /// Calls `work` with a transformation that no other thread is using; false when PROJ knows none.
    template <typename Work>
    bool withTransformation(Geodesy& target, Work work)
    {
        const CPLErrorHandlerPusher quiet(CPLQuietErrorHandler);
        const auto make = [&] {
            const std::lock_guard lock(ogrMutex());
            return std::unique_ptr<Transformation>(OGRCreateCoordinateTransformation(&ogr, &target.ogr));
        };
        return poolFor(target).with(make, [&](Transformation* made) { return made && work(*made); });
    }

    Pool<Transformation>& poolFor(const Geodesy& target)
    {
        const std::lock_guard lock(poolsMutex);
        return pools[&target];
    }

    /// Guards every `ogr`, which even reading changes.
    static std::mutex& ogrMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    OGRSpatialReference ogr;
    const GeographicLib::Geocentric earth;
    std::mutex poolsMutex;
    std::map<const Geodesy*, Pool<Transformation>> pools;
};

/// Every system that was ever asked for.
class SpatialReference::Catalogue
{
public:
    const SpatialReference* get(const std::string& definition)
    {
        const std::lock_guard lock(Geodesy::ogrMutex());
        if (const auto known = _systems.find(definition); known != _systems.end())
            return known->second;

        const CPLErrorHandlerPusher quiet(CPLQuietErrorHandler);
        const std::optional<OGRSpatialReference> ogr = parseDefinition(definition);
        if (!ogr)
            return nullptr;
        auto* system = new SpatialReference(definition, std::make_unique<Geodesy>(*ogr));
        system->_family = familyOf(*system);
        return _systems[definition] = system;
    }

private:
    const SpatialReference* familyOf(const SpatialReference& system) const
    {
        const char* const options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES",
                                       "CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
        for (const auto& [definition, known] : _systems)
            if (known->_family == known && known->_geodesy->ogr.IsSame(&system._geodesy->ogr, options))
                return known;
        return &system;
    }

    std::map<std::string, osg::ref_ptr<const SpatialReference>> _systems;
};

SpatialReference::SpatialReference(std::string definition, std::unique_ptr<Geodesy> geodesy)
    : _definition(std::move(definition)),
      _wkt(wktOf(geodesy->ogr)),
      _isGeographic(geodesy->ogr.IsGeographic()),
      _family(this),
      _ellipsoid(new osg::EllipsoidModel(geodesy->ogr.GetSemiMajor(), geodesy->ogr.GetSemiMinor())),
      _geodesy(std::move(geodesy))
{}

SpatialReference::~SpatialReference() = default;

const SpatialReference* SpatialReference::get(const std::string& definition)
{
    static auto* catalogue = new Catalogue;
    return catalogue->get(trim(definition));
}

const SpatialReference* SpatialReference::wgs84()
{
    static const SpatialReference* const system = get("wgs84");
    return system;
}

const SpatialReference* SpatialReference::sphericalMercator()
{
    static const SpatialReference* const system = get("spherical-mercator");
    return system;
}

bool SpatialReference::transform(const osg::Vec3d& point, const SpatialReference* to, osg::Vec3d& out) const
{
    std::vector<osg::Vec3d> points{point};
    if (!transform(points, to))
        return false;
    out = points.front();
    return true;
}

bool SpatialReference::transform(std::vector<osg::Vec3d>& points, const SpatialReference* to) const
{
    if (isEquivalentTo(to))
        return true;

    std::vector<double> x(points.size()), y(points.size());
    std::vector<int> succeeded(points.size(), FALSE);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (isConvertible(points[i])) {
            x[i] = points[i].x();
            y[i] = points[i].y();
        }
    }
    if (to) {
        _geodesy->withTransformation(*to->_geodesy, [&](Transformation& transformation) {
            return transformation.Transform(int(points.size()), x.data(), y.data(), nullptr,
                                            succeeded.data());
        });
    }

    bool all = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool placed =
            succeeded[i] && isConvertible(points[i]) && std::isfinite(x[i]) && std::isfinite(y[i]);
        points[i].set(placed ? x[i] : HUGE_VAL, placed ? y[i] : HUGE_VAL, points[i].z());
        all = all && placed;
    }
    return all;
}

bool SpatialReference::transformBounds(osg::BoundingBoxd& bounds, const SpatialReference* to) const
{
    if (isEquivalentTo(to))
        return true;
    if (!to || !isConvertible(bounds._min) || !isConvertible(bounds._max))
        return false;

    // GDAL's own TransformBounds makes a new PROJ transformation on every call, and PROJ reads its database
    // under a lock, so that the tiles of a reprojected raster would load one at a time. The edges are walked
    // here instead, through the transformations that the pool keeps. Where part of the outline has no place
    // in the other system, it says little of where the inside lies, and GDAL's answer stands.
    std::vector<osg::Vec3d> ring = ringAround(bounds);
    if (!transform(ring, to))
        return transformBoundsThroughGdal(bounds, to);

    osg::BoundingBoxd out;
    for (const osg::Vec3d& point : ring)
        out.expandBy(point.x(), point.y(), 0.0);
    if (to->isGeographic()) {
        const auto holds = [&](double latitude) {
            osg::Vec3d pole;
            return to->transform({0.0, latitude, 0.0}, this, pole) && bounds.xMin() <= pole.x() &&
                   pole.x() <= bounds.xMax() && bounds.yMin() <= pole.y() && pole.y() <= bounds.yMax();
        };
        const bool north = holds(90.0), south = holds(-90.0);
        if (north || south) {
            out.xMin() = -180.0;
            out.xMax() = 180.0;
            out.yMax() = north ? 90.0 : out.yMax();
            out.yMin() = south ? -90.0 : out.yMin();
        } else if (const auto across = longitudesAcrossTheAntimeridian(ring)) {
            std::tie(out.xMin(), out.xMax()) = *across;
        }
    }
    bounds.set(out.xMin(), out.yMin(), 0.0, out.xMax(), out.yMax(), 0.0);
    return true;
}

bool SpatialReference::transformBoundsThroughGdal(osg::BoundingBoxd& bounds, const SpatialReference* to) const
{
    constexpr int kPointsPerEdge = 21;
    osg::BoundingBoxd out(0, 0, 0, 0, 0, 0);
    const auto convert = [&](Transformation& transformation) {
        return transformation.TransformBounds(bounds.xMin(), bounds.yMin(), bounds.xMax(), bounds.yMax(),
                                              &out.xMin(), &out.yMin(), &out.xMax(), &out.yMax(),
                                              kPointsPerEdge);
    };
    if (!_geodesy->withTransformation(*to->_geodesy, convert) || !isFinite(out._min) || !isFinite(out._max))
        return false;
    if (to->isGeographic() && out.xMax() < out.xMin())
        out.xMax() += 360.0;
    bounds = out;
    return true;
}

bool SpatialReference::transformToWorld(const osg::Vec3d& point, osg::Vec3d& world) const
{
    if (!isFinite(point) || (_isGeographic && std::abs(point.y()) > 90.0))
        return false;
    if (_isGeographic)
        _geodesy->earth.Forward(point.y(), point.x(), point.z(), world.x(), world.y(), world.z());
    else
        world = point;
    return true;
}

bool SpatialReference::transformFromWorld(const osg::Vec3d& world, osg::Vec3d& point) const
{
    if (!isFinite(world))
        return false;
    if (_isGeographic)
        _geodesy->earth.Reverse(world.x(), world.y(), world.z(), point.y(), point.x(), point.z());
    else
        point = world;
    return true;
}

bool SpatialReference::createLocalToWorld(const osg::Vec3d& point, osg::Matrixd& localToWorld) const
{
    osg::Vec3d origin;
    if (!transformToWorld(point, origin))
        return false;
    localToWorld.makeTranslate(origin);
    if (_isGeographic)
        _ellipsoid->computeCoordinateFrame(osg::DegreesToRadians(point.y()), osg::DegreesToRadians(point.x()),
                                           localToWorld);
    return true;
}

} // namespace osgEarth
