#pragma once

#include <osg/Image>

/// Tile images have a byte for each channel. One without any transparency is RGB, so that nobody has to
/// search it for some; the others are RGBA.
namespace osgEarth::TileImage {

enum Channel
{
    RED,
    GREEN,
    BLUE,
    ALPHA
};

constexpr unsigned char kOpaque = 255;

/// RGB, with its pixels unset.
osg::ref_ptr<osg::Image> createOpaque(int width, int height);

/// Copies a tile image into an RGBA one, with its first pixel at (s, t).
void paste(const osg::Image& image, osg::Image& target, int s, int t);

/// Makes an image ready to be filtered. An RGBA one that is opaque becomes RGB. In any other, the transparent
/// pixels take the colour of the nearest visible one, which keeps a dark fringe off the edge of the data.
osg::ref_ptr<osg::Image> finish(osg::ref_ptr<osg::Image> image);

} // namespace osgEarth::TileImage
