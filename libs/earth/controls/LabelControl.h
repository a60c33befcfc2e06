#pragma once

#include "earth/controls/Control.h"
#include "earth/controls/TextLine.h"

#include <osgText/Font>
#include <osgText/String>

namespace osgEarth::Util::Controls {

/// One line of text.
class LabelControl : public Control
{
public:
    /// Font sizes, in pixels.
    static constexpr float kNormalFont = 18;
    static constexpr float kSmallFont = 14;

    explicit LabelControl(std::string text = {}, float fontSize = kNormalFont,
                          const Symbology::Color& color = {});

    const std::string& getText() const { return _text; }
    void setText(const std::string& text);
    /// UTF-8 at first.
    void setEncoding(osgText::String::Encoding encoding);
    /// Null, as from a font file that is missing, stands for the default font.
    void setFont(osgText::Font* font);

protected:
    ~LabelControl() override = default;

    osg::Vec2f measureContent() const override { return _line.size(); }
    void paintContent(Bitmap& bitmap) const override;

private:
    void typeset();

    std::string _text;
    float _fontSize;
    osgText::String::Encoding _encoding = osgText::String::ENCODING_UTF8;
    osg::ref_ptr<osgText::Font> _font;
    TextLine _line;
};

} // namespace osgEarth::Util::Controls
