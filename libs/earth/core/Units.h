#pragma once

#include <cmath>

namespace osgEarth {

/// A unit of length, angle or time, as its size in metres, radians or seconds.
template <typename Kind>
struct Unit
{
    double size;
};

namespace Units {
struct OfLength;
struct OfAngle;
struct OfTime;

constexpr Unit<OfLength> METERS{1.0};
constexpr Unit<OfLength> KILOMETERS{1000.0};
constexpr Unit<OfAngle> RADIANS{1.0};
constexpr Unit<OfAngle> DEGREES{M_PI / 180.0};
constexpr Unit<OfTime> SECONDS{1.0};
} // namespace Units

/// A number with its unit. Asked for in the unit that it was given in, it comes back exactly.
template <typename Kind>
class Quantity
{
public:
    constexpr Quantity() = default;
    constexpr Quantity(double value, Unit<Kind> unit) : _value(value), _unit(unit) {}

    constexpr double as(Unit<Kind> unit) const { return _value * (_unit.size / unit.size); }
    constexpr Quantity operator*(double factor) const { return {_value * factor, _unit}; }

private:
    double _value = 0.0;
    Unit<Kind> _unit{1.0};
};

using Distance = Quantity<Units::OfLength>;
using Angle = Quantity<Units::OfAngle>;
using Duration = Quantity<Units::OfTime>;

} // namespace osgEarth
