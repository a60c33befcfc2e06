/*
 * Converts points between the unit space of an extent and model coordinates, and between the unit
 * spaces of two extents. Model conversions go through the base class's virtual pair, which the
 * spherical Mercator locator replaces with closed formulas. Conversions between extents skip model
 * space: a unit point becomes a coordinate in the source's extent, moves to the other spatial
 * reference if that differs, and is then measured against the target's extent.
 */
#include "earth/geo/GeoLocator.h"

#include "earth/geo/MapInfo.h"
#include "earth/geo/TileKey.h"

#include <algorithm>

namespace osgEarth {
namespace {

osg::Vec3d fromUnit(const GeoExtent& extent, const osg::Vec3d& unit)
{
    return {extent.xMin() + unit.x() * extent.width(), extent.yMin() + unit.y() * extent.height(), unit.z()};
}

osg::Vec3d toUnit(const GeoExtent& extent, const osg::Vec3d& point)
{
    return {(point.x() - extent.xMin()) / extent.width(), (point.y() - extent.yMin()) / extent.height(),
            point.z()};
}

// Spherical Mercator in closed form, because every vertex of every tile goes through it.
constexpr double kMercatorRadius = Profile::kMercatorRadius;

osg::Vec3d degreesToMercator(const osg::Vec3d& point)
{
    // The latitude is clamped before the tangent, which would change sign past a pole. At 90
    // degrees the stretched value is about 38, and the second clamp brings it to pi, the edge of
    // the square world.
    const double stretched = std::asinh(std::tan(osg::DegreesToRadians(std::clamp(point.y(), -90.0, 90.0))));
    return {kMercatorRadius * osg::DegreesToRadians(point.x()),
            kMercatorRadius * std::clamp(stretched, -M_PI, M_PI), point.z()};
}

osg::Vec3d mercatorToDegrees(const osg::Vec3d& point)
{
    return {osg::RadiansToDegrees(point.x() / kMercatorRadius),
            osg::RadiansToDegrees(std::atan(std::sinh(point.y() / kMercatorRadius))), point.z()};
}

/// A point in another system; unchanged when it has no place there.
osg::Vec3d convert(const osg::Vec3d& point, const SpatialReference* from, const SpatialReference* to)
{
    if (from->isEquivalentTo(to))
        return point;
    if (from->isGeographic() && to->isSphericalMercator())
        return degreesToMercator(point);
    if (from->isSphericalMercator() && to->isGeographic())
        return mercatorToDegrees(point);
    osg::Vec3d converted = point;
    from->transform(point, to, converted);
    return converted;
}

} // namespace

GeoLocator::GeoLocator(const GeoExtent& extent, CoordinateSystemType type) : _dataExtent(extent)
{
    setCoordinateSystemType(type);
    // The base class asks for a mutable model, and only reads it.
    setEllipsoidModel(const_cast<osg::EllipsoidModel*>(extent.getSRS()->getEllipsoid()));
    // The base class takes a geocentric extent in radians, while `_dataExtent` keeps its own units
    // for conversions between extents.
    const double scale = type == GEOCENTRIC ? osg::DegreesToRadians(1.0) : 1.0;
    setTransformAsExtents(extent.xMin() * scale, extent.yMin() * scale, extent.xMax() * scale,
                          extent.yMax() * scale);
}

osg::ref_ptr<GeoLocator> GeoLocator::createForExtent(const GeoExtent& extent, const MapInfo& map)
{
    return new GeoLocator(extent, map.isGeocentric() ? GEOCENTRIC : PROJECTED);
}

osg::ref_ptr<GeoLocator> GeoLocator::createForKey(const TileKey& key, const MapInfo& map)
{
    return createForExtent(key.getExtent(), map);
}

osg::ref_ptr<GeoLocator> GeoLocator::getGeographicFromGeocentric() const
{
    return new GeoLocator(_dataExtent, GEOGRAPHIC);
}

osg::Vec3d GeoLocator::unitToModel(const osg::Vec3d& unit) const
{
    osg::Vec3d model;
    // The call is virtual, so a Mercator locator answers with its own formula.
    convertLocalToModel(unit, model);
    return model;
}

osg::Vec3d GeoLocator::modelToUnit(const osg::Vec3d& model) const
{
    osg::Vec3d unit;
    convertModelToLocal(model, unit);
    return unit;
}

osg::Vec3d GeoLocator::convertFrom(const GeoLocator& source, const osg::Vec3d& unit) const
{
    const GeoExtent& from = source._dataExtent;
    // Equal extents give the point back untouched, without rounding.
    if (from == _dataExtent)
        return unit;
    // From longitudes 0..90 into 0..180, x = 0.5 becomes 45 degrees and then 0.25.
    return toUnit(_dataExtent, convert(fromUnit(from, unit), from.getSRS(), _dataExtent.getSRS()));
}

osg::Matrixd GeoLocator::createScaleBiasMatrix(const GeoExtent& window) const
{
    const auto corner = [&](double x, double y) {
        return toUnit(_dataExtent, convert({x, y, 0.0}, window.getSRS(), _dataExtent.getSRS()));
    };
    const osg::Vec3d bias = corner(window.xMin(), window.yMin());
    const osg::Vec3d size = corner(window.xMax(), window.yMax()) - bias;
    // OSG multiplies row vectors from the left, so the scale acts before the translation. For a
    // window over the eastern half, size and bias are both 0.5 in x, and 0..1 becomes 0.5..1.
    return osg::Matrixd::scale(size.x(), size.y(), 1.0) * osg::Matrixd::translate(bias);
}

// The extent is in metres but the model in degrees, so the inherited conversions would not fit,
// and both are overridden.
MercatorLocator::MercatorLocator(const GeoExtent& mercatorExtent) : GeoLocator(mercatorExtent, GEOGRAPHIC) {}

bool MercatorLocator::convertLocalToModel(const osg::Vec3d& local, osg::Vec3d& model) const
{
    model = mercatorToDegrees(fromUnit(getDataExtent(), local));
    return true;
}

bool MercatorLocator::convertModelToLocal(const osg::Vec3d& model, osg::Vec3d& local) const
{
    local = toUnit(getDataExtent(), degreesToMercator(model));
    return true;
}

} // namespace osgEarth
