#pragma once

#include "earth/geo/GeoExtent.h"
#include "earth/sources/PixelRect.h"

#include <osg/Vec2d>

#include <array>

namespace osgEarth {

/// Where the pixels of a raster lie in a spatial reference. Pixel coordinates start at the outer corner of
/// the first pixel, whose centre is (0.5, 0.5).
class Georeference
{
public:
    /// x = t[0] + column * t[1] + row * t[2], and y = t[3] + column * t[4] + row * t[5].
    using Transform = std::array<double, 6>;

    Georeference() = default;
    Georeference(const SpatialReference* srs, const Transform& toCoordinates, int width, int height);
    /// Of an image, whose row 0 is the south edge of the extent.
    Georeference(const GeoExtent& extent, int width, int height);

    /// False when the transform is not finite or has no inverse.
    bool isValid() const { return _isInvertible && getExtent().isValid(); }
    const SpatialReference* getSRS() const { return _srs; }
    int width() const { return _width; }
    int height() const { return _height; }
    GeoExtent getExtent() const;

    /// Whether columns run east and rows run south.
    bool isNorthUp() const;
    /// Whether it goes round the earth, so that its last column adjoins its first.
    bool wrapsAround() const;

    osg::Vec3d toCoordinates(const osg::Vec2d& pixel) const;
    /// Of the longitudes that name the point, the one nearest to the raster's centre is used.
    osg::Vec2d toPixel(const osg::Vec3d& point) const;
    /// The pixels that a step in coordinates crosses.
    osg::Vec2d toPixelStep(double dx, double dy) const;

    /// The window that holds an extent, which may reach beyond the raster. Longitudes are taken as they are.
    PixelWindow windowOf(const GeoExtent& extent) const;
    /// Of an image into which a window was read, its last row first.
    Georeference ofImage(const PixelWindow& window, int width, int height) const;

private:
    const SpatialReference* _srs = nullptr;
    Transform _toCoordinates{};
    Transform _toPixel{};
    bool _isInvertible = false;
    int _width = 0;
    int _height = 0;
};

} // namespace osgEarth
