/*
 * Lays out a string once, as glyph images with whole-pixel rectangles relative to the line's
 * corner, and then paints it from those alone. Each letter holds a reference to its glyph, so
 * painting needs neither the font nor the lock around it.
 */
#include "earth/controls/TextLine.h"

#include "earth/core/Registry.h"

#include <osgText/Font>
#include <osgText/String>

#include <mutex>

namespace osgEarth::Util::Controls {
namespace {

// Both in font sizes, from the top of the line.
constexpr float kBaseline = 0.95f;
constexpr float kLineHeight = 1.2f;

osg::ref_ptr<const osgText::Glyph> glyphOf(osgText::Font& font, unsigned pixels, unsigned character)
{
    // When two threads ask a font for the same new glyph, the second one's replaces the first one's.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    return font.getGlyph({pixels, pixels}, character);
}

} // namespace

TextLine::TextLine(const osgText::String& text, osgText::Font* font, float fontSize)
{
    if (text.empty())
        return;
    osgText::Font& face = font ? *font : *Registry::instance()->getDefaultFont();
    const float baseline = std::round(kBaseline * fontSize);
    float pen = 0;
    for (const unsigned character : text) {
        const auto glyph = glyphOf(face, unsigned(std::lround(fontSize)), character);
        // A character without a glyph takes up no width.
        if (!glyph)
            continue;
        const osg::Vec2f bearing = glyph->getHorizontalBearing() * fontSize;
        const osg::Vec2f size(float(glyph->s()), float(glyph->t()));
        // The bearing leads from the baseline up to the glyph's bottom edge. At size 18 the
        // baseline is at 17, so a glyph 13 high with a bearing of -4 has its bottom at 21 and its
        // top at 8.
        const osg::Vec2f corner(pen + std::round(bearing.x()), baseline - std::round(bearing.y()) - size.y());
        _letters.push_back({glyph, Rect::at(corner, size)});
        // Rounding each advance keeps the next letter on whole pixels, and makes the final pen
        // position the line's exact width.
        pen += std::round(glyph->getHorizontalAdvance() * fontSize);
    }
    _size.set(pen, std::ceil(kLineHeight * fontSize));
}

void TextLine::paint(Bitmap& bitmap, const osg::Vec2f& corner, const osg::Vec4f& color) const
{
    for (const Letter& letter : _letters) {
        const Rect area = letter.area.moved({std::round(corner.x()), std::round(corner.y())});
        bitmap.paint(area, [&](const osg::Vec2f& pixel) {
            const auto column = unsigned(pixel.x() - area.left);
            // Rows are counted upwards from the bottom edge: a point half a pixel above it gives
            // 0.5, which truncates to row 0.
            const auto row = unsigned(area.bottom - pixel.y());
            return faded(color, float(*letter.coverage->data(column, row)) / 255);
        });
    }
}

} // namespace osgEarth::Util::Controls
