#pragma once

#include "earth/geo/GeoPoint.h"

namespace osgEarth::Util {

/// Writes a place on the earth, without its height, for people to read. Any thread.
class Formatter : public osg::Referenced
{
public:
    /// UTF-8. Empty when the point has no longitude and latitude.
    std::string format(const GeoPoint& point) const;

protected:
    ~Formatter() override = default;

    /// WGS 84 degrees.
    virtual std::string formatDegrees(double latitude, double longitude) const = 0;
};

/// Latitude and longitude with their hemispheres, to about a metre.
class LatLongFormatter : public Formatter
{
public:
    enum AngularFormat
    {
        FORMAT_DECIMAL_DEGREES = 1,
        FORMAT_DEGREES_MINUTES_SECONDS = 3
    };

    explicit LatLongFormatter(AngularFormat format) : _format(format) {}

protected:
    std::string formatDegrees(double latitude, double longitude) const override;

private:
    AngularFormat _format;
};

/// The Military Grid Reference System's square of one metre, with spaces between the groups.
class MGRSFormatter : public Formatter
{
protected:
    std::string formatDegrees(double latitude, double longitude) const override;
};

} // namespace osgEarth::Util
