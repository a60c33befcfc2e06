#pragma once

#include "earth/controls/Bitmap.h"

#include <vector>

namespace osgText {
class Font;
class String;
} // namespace osgText

namespace osgEarth::Util::Controls {

/// One line of a font's glyphs, each on whole pixels. Any thread.
///
/// osgText::Text would keep them in textures that belong to the font. All views share the font, so one view's
/// update would write to a texture while another's draw thread uploads it.
class TextLine
{
public:
    TextLine() = default;
    /// A null font stands for the default one. The size is in pixels.
    TextLine(const osgText::String& text, osgText::Font* font, float fontSize);

    /// Zero when there is no text.
    const osg::Vec2f& size() const { return _size; }

    void paint(Bitmap& bitmap, const osg::Vec2f& corner, const osg::Vec4f& color) const;

private:
    struct Letter
    {
        osg::ref_ptr<const osg::Image> coverage; ///< One byte for each pixel, bottom row first.
        Rect area;
    };

    std::vector<Letter> _letters;
    osg::Vec2f _size;
};

} // namespace osgEarth::Util::Controls
