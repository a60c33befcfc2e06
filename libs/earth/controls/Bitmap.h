#pragma once

#include "earth/controls/Rect.h"

#include <osg/Image>

#include <cmath>

namespace osgEarth::Util::Controls {

/// The pixels of one area of the view, painted in memory. It starts clear, and clips what is painted.
class Bitmap
{
public:
    /// The area is not empty, and lies on whole pixels.
    explicit Bitmap(const Rect& area);

    const Rect& area() const { return _area; }
    /// RGBA, with the colours multiplied by alpha, top row first.
    osg::Image* image() const { return _image; }

    /// Lays over each pixel of the rectangle the colour that `colorAt` gives for the pixel's centre.
    template <typename ColorAt>
    void paint(const Rect& rect, ColorAt colorAt)
    {
        const Rect part = rect.intersection(_area);
        const int right = int(std::ceil(part.right));
        const int bottom = int(std::ceil(part.bottom));
        for (int y = int(std::floor(part.top)); y < bottom; ++y)
            for (int x = int(std::floor(part.left)); x < right; ++x)
                blend(x, y, colorAt(osg::Vec2f(float(x) + 0.5f, float(y) + 0.5f)));
    }

    void fill(const Rect& rect, const osg::Vec4f& color);
    /// A line with smooth edges and round ends. One without length is a disc.
    void stroke(const osg::Vec2f& from, const osg::Vec2f& to, float width, const osg::Vec4f& color);

private:
    void blend(int x, int y, const osg::Vec4f& color);

    Rect _area;
    osg::ref_ptr<osg::Image> _image = new osg::Image;
};

/// The colour with only a part of its opacity.
inline osg::Vec4f faded(osg::Vec4f color, float part)
{
    color.a() *= part;
    return color;
}

} // namespace osgEarth::Util::Controls
