#pragma once

#include "earth/core/Optional.h"
#include "earth/symbology/Color.h"

#include <osg/Referenced>

#include <cstdint>

namespace osgEarth::Symbology {

/// How a line is drawn.
struct Stroke
{
    Stroke() = default;
    explicit Stroke(const Color& strokeColor) { color() = strokeColor; }

    OSGEARTH_OPTION(Color, color, );
    /// Pixels.
    OSGEARTH_OPTION(float, width, 1.0f);
    /// The pixels that each bit of the pattern covers.
    OSGEARTH_OPTION(int, stippleFactor, 1);
    OSGEARTH_OPTION(std::uint16_t, stipplePattern, 0xFFFF);
};

/// How an area is drawn.
struct Fill
{
    OSGEARTH_OPTION(Color, color, );
};

/// One aspect of a Style.
class Symbol : public osg::Referenced
{
protected:
    ~Symbol() override = default;
};

/// How a shape relates to the terrain under it.
class AltitudeSymbol : public Symbol
{
public:
    enum Clamping
    {
        CLAMP_NONE = 0,
        CLAMP_TO_TERRAIN = 1
    };

    enum Technique
    {
        TECHNIQUE_MAP = 0,  ///< Its points take their heights from the map.
        TECHNIQUE_DRAPE = 3 ///< It is painted onto the terrain.
    };

    OSGEARTH_OPTION(Clamping, clamping, CLAMP_NONE);
    OSGEARTH_OPTION(Technique, technique, TECHNIQUE_MAP);
};

class LineSymbol : public Symbol
{
public:
    OSGEARTH_OPTION(Stroke, stroke, );
    /// The pieces into which each segment is divided; 0 leaves it whole.
    OSGEARTH_OPTION(unsigned, tessellation, 0);
};

class PolygonSymbol : public Symbol
{
public:
    OSGEARTH_OPTION(Fill, fill, );
};

class IconSymbol : public Symbol
{
public:
    /// The location of an image file.
    OSGEARTH_OPTION(std::string, url, );
};

class TextSymbol : public Symbol
{
public:
    /// The outline that sets the letters off from their background.
    OSGEARTH_OPTION(Stroke, halo, );
};

} // namespace osgEarth::Symbology
