#pragma once

#include <algorithm>
#include <cmath>

namespace osgEarth {

/// A rectangle of whole pixels.
struct PixelRect
{
    bool empty() const { return width <= 0 || height <= 0; }

    int x = 0, y = 0, width = 0, height = 0;
};

/// A rectangle in pixel coordinates, which need not be whole.
struct PixelWindow
{
    /// The part that lies in a raster of that size.
    PixelWindow clampedTo(int columns, int rows) const
    {
        const double left = std::clamp<double>(x, 0, columns), top = std::clamp<double>(y, 0, rows);
        return {left, top, std::clamp<double>(x + width, 0, columns) - left,
                std::clamp<double>(y + height, 0, rows) - top};
    }

    /// The pixels whose centres it holds.
    PixelRect rounded() const
    {
        const int left = int(std::lround(x)), top = int(std::lround(y));
        return {left, top, int(std::lround(x + width)) - left, int(std::lround(y + height)) - top};
    }

    /// The pixels that it touches.
    PixelRect enclosing() const
    {
        const int left = int(std::floor(x)), top = int(std::floor(y));
        return {left, top, int(std::ceil(x + width)) - left, int(std::ceil(y + height)) - top};
    }

    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
};

} // namespace osgEarth
