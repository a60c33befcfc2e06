/*
 * Creates, inspects, splits and writes images. The transparency test goes row by row and stops at
 * the first alpha below the threshold, while splitting copies each layer's bytes without
 * converting pixels.
 */
#include "earth/geo/ImageUtils.h"

#include <osg/Vec4ub>

#include <cstring>

namespace osgEarth::ImageUtils {
namespace {

bool isRGBA8(const osg::Image& image)
{
    return image.getPixelFormat() == GL_RGBA && image.getDataType() == GL_UNSIGNED_BYTE;
}

/// Nearly every tile is RGBA8, so that format is read directly.
float lowestAlphaOfRow(const osg::Image& image, int t, int r)
{
    if (isRGBA8(image)) {
        const auto* pixels = reinterpret_cast<const osg::Vec4ub*>(image.data(0, t, r));
        unsigned char lowest = 255;
        for (int s = 0; s < image.s(); ++s)
            lowest = std::min(lowest, pixels[s].a());
        return float(lowest) / 255.0f;
    }
    // Starting from 1 means that an empty row counts as opaque.
    float lowest = 1.0f;
    for (int s = 0; s < image.s(); ++s)
        lowest = std::min(lowest, image.getColor(s, t, r).a());
    return lowest;
}

} // namespace

osg::ref_ptr<osg::Image> createEmptyImage(int width, int height)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(width, height, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    // Allocation leaves the pixels undefined; zero bytes make them transparent black.
    std::memset(image->data(), 0, image->getTotalSizeInBytes());
    return image;
}

bool isPowerOfTwo(const osg::Image* image)
{
    // A power of two has a single bit set: 256 & 255 is 0, but 96 & 95 is 64. Zero needs its own
    // test.
    const auto isPower = [](int size) { return size > 0 && (size & (size - 1)) == 0; };
    return isPower(image->s()) && isPower(image->t());
}

bool hasTransparency(const osg::Image* image, float threshold)
{
    if (!image || !image->data() || image->getPixelFormat() == GL_RGB)
        return false;
    // Compressed blocks are judged by OSG's own test, which ignores `threshold`.
    if (image->isCompressed())
        return image->isImageTranslucent();
    for (int r = 0; r < image->r(); ++r)
        for (int t = 0; t < image->t(); ++t)
            if (lowestAlphaOfRow(*image, t, r) < threshold)
                return true;
    return false;
}

std::vector<osg::ref_ptr<osg::Image>> flattenImage(const osg::Image* image)
{
    std::vector<osg::ref_ptr<osg::Image>> slices;
    for (int r = 0; r < image->r(); ++r) {
        osg::Image& slice = *slices.emplace_back(new osg::Image);
        // The packing must match the source's, since rows are copied with their padding.
        slice.allocateImage(image->s(), image->t(), 1, image->getPixelFormat(), image->getDataType(),
                            int(image->getPacking()));
        slice.setInternalTextureFormat(image->getInternalTextureFormat());
        std::memcpy(slice.data(), image->data(0, 0, r), slice.getTotalSizeInBytes());
    }
    return slices;
}

void PixelWriter::operator()(const osg::Vec4& color, int s, int t) const
{
    // OSG truncates to bytes, where rounding is needed to get back the byte that was read.
    const float half = _image->getDataType() == GL_UNSIGNED_BYTE ? 0.5f / 255.0f : 0.0f;
    // Byte 100, read as 100/255, may scale back to just under 100 and be cut to 99. The added half
    // makes it 100.5, which is cut to 100.
    _image->setColor(color + osg::Vec4(half, half, half, half), unsigned(s), unsigned(t));
}

} // namespace osgEarth::ImageUtils
