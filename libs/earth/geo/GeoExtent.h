#pragma once

#include "earth/geo/GeoPoint.h"

namespace osgEarth {

/// A rectangle in a spatial reference. Always xMin <= xMax: a geographic one may reach beyond 180 degrees,
/// and its tests treat longitudes 360 degrees apart as the same.
class GeoExtent
{
public:
    GeoExtent() = default;
    GeoExtent(const SpatialReference* srs, double xMin, double yMin, double xMax, double yMax);

    /// It has a spatial reference, and its bounds are finite and in order.
    bool isValid() const;
    const SpatialReference* getSRS() const { return _srs; }

    double xMin() const { return _xMin; }
    double yMin() const { return _yMin; }
    double xMax() const { return _xMax; }
    double yMax() const { return _yMax; }
    double width() const { return _xMax - _xMin; }
    double height() const { return _yMax - _yMin; }

    /// The middle, at altitude 0.
    GeoPoint getCentroid() const;

    /// The edges count as inside.
    bool contains(double x, double y) const;

    /// Whether they share some area; touching is not enough. With `checkSRS` false, the other is taken to
    /// be in this spatial reference; otherwise it is converted when need be.
    bool intersects(const GeoExtent& other, bool checkSRS = true) const;

    /// The part inside limits of the same spatial reference, in their longitudes; not valid when there is
    /// none.
    GeoExtent clampedTo(const GeoExtent& limits) const;

    /// The rectangle that holds this one in another system; not valid when there is none.
    GeoExtent transform(const SpatialReference* to) const;

    bool operator==(const GeoExtent& other) const;
    bool operator!=(const GeoExtent& other) const { return !(*this == other); }

private:
    const SpatialReference* _srs = nullptr;
    double _xMin = 0.0, _yMin = 0.0, _xMax = 0.0, _yMax = 0.0;
};

} // namespace osgEarth
