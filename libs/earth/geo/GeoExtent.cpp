#include "earth/geo/GeoExtent.h"

#include <algorithm>

namespace osgEarth {
namespace {

constexpr double kFullCircle = 360.0;

/// The whole turns, in degrees, that bring a longitude to its first place at or east of `west`.
double turnsTo(double west, double longitude)
{
    return -kFullCircle * std::floor((longitude - west) / kFullCircle);
}

} // namespace

GeoExtent::GeoExtent(const SpatialReference* srs, double xMin, double yMin, double xMax, double yMax)
    : _srs(srs), _xMin(xMin), _yMin(yMin), _xMax(xMax), _yMax(yMax)
{}

bool GeoExtent::isValid() const
{
    return _srs && std::isfinite(width()) && std::isfinite(height()) && width() >= 0.0 && height() >= 0.0;
}

GeoPoint GeoExtent::getCentroid() const
{
    return {_srs, (_xMin + _xMax) / 2.0, (_yMin + _yMax) / 2.0};
}

bool GeoExtent::contains(double x, double y) const
{
    if (!isValid())
        return false;
    if (_srs->isGeographic())
        x += turnsTo(_xMin, x);
    return x >= _xMin && x <= _xMax && y >= _yMin && y <= _yMax;
}

bool GeoExtent::intersects(const GeoExtent& other, bool checkSRS) const
{
    if (!isValid() || !other.isValid())
        return false;
    if (checkSRS && !_srs->isEquivalentTo(other._srs)) {
        // Any projection has a place on the globe, but most of the globe has none in a projection.
        const SpatialReference* common = SpatialReference::wgs84();
        return transform(common).intersects(other.transform(common), false);
    }
    if (other._yMin >= _yMax || other._yMax <= _yMin)
        return false;
    if (!_srs->isGeographic())
        return other._xMin < _xMax && other._xMax > _xMin;

    const double shift = turnsTo(_xMin, other._xMin);
    return other._xMin + shift < _xMax || other._xMax + (shift - kFullCircle) > _xMin;
}

GeoExtent GeoExtent::clampedTo(const GeoExtent& limits) const
{
    if (!limits.intersects(*this, false))
        return {};

    // In a geographic system this may meet the limits a turn further east or west, or both.
    osg::BoundingBoxd part;
    for (const double turn : {-kFullCircle, 0.0, kFullCircle}) {
        const double west = std::max(_xMin + turn, limits._xMin);
        const double east = std::min(_xMax + turn, limits._xMax);
        if (west < east && (turn == 0.0 || limits._srs->isGeographic())) {
            part.expandBy(west, std::max(_yMin, limits._yMin), 0.0);
            part.expandBy(east, std::min(_yMax, limits._yMax), 0.0);
        }
    }
    return {limits._srs, part.xMin(), part.yMin(), part.xMax(), part.yMax()};
}

GeoExtent GeoExtent::transform(const SpatialReference* to) const
{
    osg::BoundingBoxd bounds(_xMin, _yMin, 0.0, _xMax, _yMax, 0.0);
    if (!isValid() || !_srs->transformBounds(bounds, to))
        return {};
    return {to, bounds.xMin(), bounds.yMin(), bounds.xMax(), bounds.yMax()};
}

bool GeoExtent::operator==(const GeoExtent& other) const
{
    const bool sameSystem = _srs ? _srs->isEquivalentTo(other._srs) : !other._srs;
    return sameSystem && _xMin == other._xMin && _yMin == other._yMin && _xMax == other._xMax &&
           _yMax == other._yMax;
}

} // namespace osgEarth
