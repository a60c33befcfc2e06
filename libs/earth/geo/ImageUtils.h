#pragma once

#include <osg/Image>

#include <vector>

namespace osgEarth::ImageUtils {

/// Transparent RGBA.
osg::ref_ptr<osg::Image> createEmptyImage(int width = 1, int height = 1);

bool isPowerOfTwo(const osg::Image* image);

/// Whether the alpha of some pixel is below the threshold.
bool hasTransparency(const osg::Image* image, float threshold = 1.0f);

/// Copies each slice of a 3-D image into an image of its own.
std::vector<osg::ref_ptr<osg::Image>> flattenImage(const osg::Image* image);

/// Reads the pixels of an uncompressed image as colours, whatever their format.
class PixelReader
{
public:
    explicit PixelReader(const osg::Image* image) : _image(image) {}
    osg::Vec4 operator()(int s, int t) const { return _image->getColor(unsigned(s), unsigned(t)); }

private:
    const osg::Image* _image;
};

/// Writes colours into an uncompressed image. What a PixelReader read from the same format is written
/// exactly.
class PixelWriter
{
public:
    explicit PixelWriter(osg::Image* image) : _image(image) {}
    void operator()(const osg::Vec4& color, int s, int t) const;

private:
    osg::Image* _image;
};

} // namespace osgEarth::ImageUtils
