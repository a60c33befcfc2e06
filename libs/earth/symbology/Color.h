#pragma once

#include <osg/Vec4f>

#include <optional>
#include <string>

namespace osgEarth::Symbology {

/// Red, green, blue and alpha, from 0 to 1.
class Color : public osg::Vec4f
{
public:
    static const Color White, Black, Blue;

    Color() : osg::Vec4f(1, 1, 1, 1) {}
    Color(float red, float green, float blue, float alpha = 1.0f) : osg::Vec4f(red, green, blue, alpha) {}
    Color(const osg::Vec4f& rgba) : osg::Vec4f(rgba) {}
    Color(const Color& rgb, float alpha) : Color(rgb.r(), rgb.g(), rgb.b(), alpha) {}
    /// White when fromHTML() cannot read the text.
    explicit Color(const std::string& html);

    /// Reads "#rrggbb" or "#rrggbbaa".
    static std::optional<Color> fromHTML(const std::string& html);
    /// "#rrggbbaa".
    std::string toHTML() const;
};

} // namespace osgEarth::Symbology
