#pragma once

#include <osg/Image>
#include <osg/Shape>

#include <string>

/// Decodes PNG, JPEG, WebP and TIFF tiles, whose bytes may be anything. Any thread.
/// Both functions return null, and set `problem`, when the tile is unusable.
namespace osgEarth::TileDecoder {

/// The most pixels along a side of a tile.
constexpr int kMaxSize = 2048;

osg::ref_ptr<osg::Image> decodeImage(std::string bytes, std::string& problem);

/// The first band, as metres.
osg::ref_ptr<osg::HeightField> decodeHeights(std::string bytes, std::string& problem);

} // namespace osgEarth::TileDecoder
