/*
 * Turns shapes into a colour for each pixel centre and lays these over the picture. Both fill and
 * stroke go through the header's paint, which clips to the area before blend writes, so blend
 * itself checks no bounds.
 */
#include "earth/controls/Bitmap.h"

namespace osgEarth::Util::Controls {
namespace {

float distanceToSegment(const osg::Vec2f& point, const osg::Vec2f& from, const osg::Vec2f& to)
{
    const osg::Vec2f run = to - from;
    // Without length the division would be by zero; every point is then measured to `from`, which
    // makes the stroke a disc.
    const float along = run.length2() > 0 ? std::clamp((point - from) * run / run.length2(), 0.0f, 1.0f) : 0;
    return (point - (from + run * along)).length();
}

} // namespace

Bitmap::Bitmap(const Rect& area) : _area(area)
{
    _image->allocateImage(int(area.width()), int(area.height()), 1, GL_RGBA, GL_UNSIGNED_BYTE);
    std::fill_n(_image->data(), _image->getTotalSizeInBytes(), 0);
}

void Bitmap::fill(const Rect& rect, const osg::Vec4f& color)
{
    if (color.a() > 0)
        paint(rect, [&](const osg::Vec2f&) { return color; });
}

void Bitmap::stroke(const osg::Vec2f& from, const osg::Vec2f& to, float width, const osg::Vec4f& color)
{
    // Opacity falls from full to none over one pixel. With width 4 the reach is 2.5: a centre 1.5
    // away is full, 2 away half, 2.5 away clear.
    const float reach = width / 2 + 0.5f;
    const Rect ends{std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::max(from.x(), to.x()),
                    std::max(from.y(), to.y())};
    paint(ends.inset(-reach), [&](const osg::Vec2f& pixel) {
        return faded(color, std::clamp(reach - distanceToSegment(pixel, from, to), 0.0f, 1.0f));
    });
}

void Bitmap::blend(int x, int y, const osg::Vec4f& color)
{
    constexpr int kChannels = 4;
    const float alpha = color.a();
    // Half-opaque white over a clear pixel stores 128 in all four channels, as the colour is
    // multiplied by alpha too.
    const osg::Vec4f added = osg::Vec4f(color.r(), color.g(), color.b(), 1) * (alpha * 255);
    unsigned char* pixel =
        _image->data() + ((y - int(_area.top)) * _image->s() + x - int(_area.left)) * kChannels;
    for (int channel = 0; channel < kChannels; ++channel)
        pixel[channel] =
            static_cast<unsigned char>(std::lrint(added[channel] + float(pixel[channel]) * (1 - alpha)));
}

} // namespace osgEarth::Util::Controls
