/*
 * Converts between a raster's pixels and coordinates by an affine transform and its inverse, which
 * the constructor derives once. Points, extents and windows all pass through these two, so a
 * rotated raster needs no code of its own. Pixel positions count from the raster's corner, so
 * whole numbers are pixel edges, not centres.
 */
#include "earth/sources/Georeference.h"

#include "earth/sources/Longitudes.h"

#include <gdal.h>

namespace osgEarth {

Georeference::Georeference(const SpatialReference* srs, const Transform& toCoordinates, int width, int height)
    : _srs(srs), _toCoordinates(toCoordinates), _width(width), _height(height)
{
    _isInvertible = GDALInvGeoTransform(_toCoordinates.data(), _toPixel.data());
}

Georeference::Georeference(const GeoExtent& extent, int width, int height)
    : Georeference(extent.getSRS(),
                   {extent.xMin(), extent.width() / width, 0.0, extent.yMin(), 0.0, extent.height() / height},
                   width, height)
{}

GeoExtent Georeference::getExtent() const
{
    // Under rotation any corner may be the extreme one, so all four are taken.
    osg::BoundingBoxd bounds;
    for (const int column : {0, _width})
        for (const int row : {0, _height})
            bounds.expandBy(toCoordinates(osg::Vec2d(column, row)));
    return {_srs, bounds.xMin(), bounds.yMin(), bounds.xMax(), bounds.yMax()};
}

bool Georeference::isNorthUp() const
{
    const Transform& t = _toCoordinates;
    return t[1] > 0.0 && t[2] == 0.0 && t[4] == 0.0 && t[5] < 0.0;
}

bool Georeference::wrapsAround() const
{
    // At 0.1 degrees a pixel, a full turn is 3600 pixels: a width of 3600 wraps, 3599 does not.
    return _srs->isGeographic() && std::abs(std::abs(toPixelStep(kFullTurn, 0.0).x()) - _width) < 0.5;
}

osg::Vec3d Georeference::toCoordinates(const osg::Vec2d& pixel) const
{
    const Transform& t = _toCoordinates;
    return {t[0] + pixel.x() * t[1] + pixel.y() * t[2], t[3] + pixel.x() * t[4] + pixel.y() * t[5], 0.0};
}

osg::Vec2d Georeference::toPixel(const osg::Vec3d& point) const
{
    double x = point.x();
    // In a raster from 0 to 360, whose middle is 180, a longitude of -170 is looked up as 190.
    if (_srs->isGeographic())
        x = longitudeNear(toCoordinates({_width / 2.0, _height / 2.0}).x(), x);
    return toPixelStep(x - _toCoordinates[0], point.y() - _toCoordinates[3]);
}

// Leaves out the inverse's offsets, so it takes differences; for a position, subtract the origin
// first.
osg::Vec2d Georeference::toPixelStep(double dx, double dy) const
{
    return {dx * _toPixel[1] + dy * _toPixel[2], dx * _toPixel[4] + dy * _toPixel[5]};
}

// Longitudes are not shifted as in toPixel(), so the window may lie partly or wholly outside the
// raster.
PixelWindow Georeference::windowOf(const GeoExtent& extent) const
{
    osg::BoundingBoxd bounds;
    for (const double x : {extent.xMin(), extent.xMax()})
        for (const double y : {extent.yMin(), extent.yMax()})
            bounds.expandBy(osg::Vec3d(toPixelStep(x - _toCoordinates[0], y - _toCoordinates[3]), 0.0));
    return {bounds.xMin(), bounds.yMin(), bounds.xMax() - bounds.xMin(), bounds.yMax() - bounds.yMin()};
}

Georeference Georeference::ofImage(const PixelWindow& window, int width, int height) const
{
    const Transform& t = _toCoordinates;
    // Row 0 of the image is the window's last row: with y 10, height 20 and 10 image rows, it
    // starts at pixel row 30 and each row steps by -2.
    const osg::Vec3d origin = toCoordinates({window.x, window.y + window.height});
    const double across = window.width / width;
    const double down = -window.height / height;
    return {_srs,
            {origin.x(), t[1] * across, t[2] * down, origin.y(), t[4] * across, t[5] * down},
            width,
            height};
}

} // namespace osgEarth
