/*
 * Does the pixel arithmetic for placing things in a view, with y growing downwards. A rectangle
 * keeps its four edges and derives its size from them, and an edge may pass its opposite.
 */
#pragma once

#include <osg/Vec2f>

#include <algorithm>

namespace osgEarth::Util::Controls {

/// Space on the four sides of something, in pixels.
struct Gutter
{
    Gutter(float all = 0) : Gutter(all, all, all, all) {}
    // Clockwise from the top, whereas Rect begins with the left side.
    Gutter(float above, float onTheRight, float below, float onTheLeft)
        : top(above), right(onTheRight), bottom(below), left(onTheLeft)
    {}

    osg::Vec2f total() const { return {left + right, top + bottom}; }

    float top, right, bottom, left;
};

/// Pixels, from the top left corner of the view.
struct Rect
{
    float left = 0, top = 0, right = 0, bottom = 0;

    static Rect at(const osg::Vec2f& corner, const osg::Vec2f& size)
    {
        return {corner.x(), corner.y(), corner.x() + size.x(), corner.y() + size.y()};
    }

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    osg::Vec2f corner() const { return {left, top}; }
    osg::Vec2f size() const { return {width(), height()}; }
    osg::Vec2f centre() const { return corner() + size() / 2; }
    bool empty() const { return width() <= 0 || height() <= 0; }

    bool contains(const osg::Vec2f& point) const
    {
        // The right and bottom edges lie outside, so of two neighbours from 0 to 10 and from 10 to
        // 20, only the second contains x = 10.
        return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
    }

    Rect inset(const Gutter& by) const
    {
        return {left + by.left, top + by.top, right - by.right, bottom - by.bottom};
    }

    Rect moved(const osg::Vec2f& by) const { return at(corner() + by, size()); }

    Rect intersection(const Rect& other) const
    {
        // Rectangles that lie apart give crossed edges: 0 to 10 and 20 to 30 give left 20 and
        // right 10. The width is then -10, which empty() counts as empty.
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }

    bool overlaps(const Rect& other) const { return !intersection(other).empty(); }
    bool operator==(const Rect& other) const { return corner() == other.corner() && size() == other.size(); }
};

} // namespace osgEarth::Util::Controls
