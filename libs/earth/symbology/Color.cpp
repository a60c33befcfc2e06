/*
 * Converts colours between four float channels and hexadecimal text, with one byte for each
 * channel, so that text read by fromHTML() comes back from toHTML() with the same bytes.
 */
#include "earth/symbology/Color.h"

#include "earth/core/StringUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace osgEarth::Symbology {
namespace {

constexpr std::size_t kRGBLength = sizeof("#rrggbb") - 1;
constexpr std::size_t kRGBALength = sizeof("#rrggbbaa") - 1;
constexpr float kFullByte = 255.0f;

unsigned toByte(float channel)
{
    // Clamping comes first, as a channel may lie outside 0 to 1 and must still fit two digits. 0.5
    // gives 127.5, which rounds to 128, or "80".
    return unsigned(std::lround(std::clamp(channel, 0.0f, 1.0f) * kFullByte));
}

} // namespace

const Color Color::White(1, 1, 1);
const Color Color::Black(0, 0, 0);
const Color Color::Blue(0, 0, 1);

Color::Color(const std::string& html) : Color(fromHTML(html).value_or(Color())) {}

std::optional<Color> Color::fromHTML(const std::string& html)
{
    std::string text = trim(html);
    if (text.size() == kRGBLength)
        text += "ff";
    if (text.size() != kRGBALength || text.front() != '#')
        return std::nullopt;

    std::uint32_t rgba = 0;
    const char* const last = text.data() + text.size();
    // Parsing stops at the first character that is no hexadecimal digit, so only eight good digits
    // reach the end. Eight digits always fit 32 bits.
    if (std::from_chars(text.data() + 1, last, rgba, 16).ptr != last)
        return std::nullopt;

    // Red is in the highest byte: "#ff8000" becomes ff8000ff, which gives 1, 0.502, 0 and 1.
    const auto channel = [rgba](int shift) { return float(std::uint8_t(rgba >> shift)) / kFullByte; };
    return Color(channel(24), channel(16), channel(8), channel(0));
}

std::string Color::toHTML() const
{
    char text[kRGBALength + 1];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", toByte(r()), toByte(g()), toByte(b()), toByte(a()));
    return text;
}

} // namespace osgEarth::Symbology
