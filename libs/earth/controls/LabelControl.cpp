/*
 * Typesets the label's text when it is built and again when its text, encoding or font changes, so
 * painting only draws the finished line.
 */
#include "earth/controls/LabelControl.h"

namespace osgEarth::Util::Controls {

LabelControl::LabelControl(std::string text, float fontSize, const Symbology::Color& color)
    : _text(std::move(text)), _fontSize(fontSize)
{
    setForeColor(color);
    typeset();
}

void LabelControl::setText(const std::string& text)
{
    if (text == _text)
        return;
    _text = text;
    typeset();
}

void LabelControl::setEncoding(osgText::String::Encoding encoding)
{
    _encoding = encoding;
    typeset();
}

void LabelControl::setFont(osgText::Font* font)
{
    _font = font;
    typeset();
}

void LabelControl::paintContent(Bitmap& bitmap) const
{
    // The colour goes in only here, so the glyphs in _line hold for whatever colour is current.
    _line.paint(bitmap, contentBounds().corner(), foreColor());
}

void LabelControl::typeset()
{
    change(_line, TextLine(osgText::String(_text, _encoding), _font, _fontSize));
}

} // namespace osgEarth::Util::Controls
