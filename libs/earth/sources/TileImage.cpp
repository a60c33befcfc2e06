/*
 * Brings tile images into the two forms that the rest of the code expects, RGB when opaque and
 * RGBA otherwise, and copies them into larger ones. Finishing passes null and RGB images through,
 * drops an alpha channel that says nothing, and otherwise fills the colours of transparent pixels.
 * Pasting takes either form and writes RGBA.
 */
#include "earth/sources/TileImage.h"

#include "earth/geo/ImageUtils.h"

#include <algorithm>

namespace osgEarth::TileImage {
namespace {

constexpr int kColourBytes = 3;
constexpr int kRGBABytes = 4;

// Walks both images as one run of pixels, which relies on rows that have no padding between them.
osg::ref_ptr<osg::Image> withoutAlpha(const osg::Image& image)
{
    osg::ref_ptr<osg::Image> opaque = createOpaque(image.s(), image.t());
    const unsigned char* from = image.data();
    unsigned char* to = opaque->data();
    for (int left = image.s() * image.t(); left > 0; --left, from += kRGBABytes)
        to = std::copy_n(from, kColourBytes, to);
    return opaque;
}

/// A breadth-first flood that starts from all the visible pixels.
void spreadColours(osg::Image& image)
{
    const int width = image.s();
    const int count = width * image.t();
    const auto pixel = [data = image.data()](int index) { return data + index * kRGBABytes; };

    std::vector<char> hasColour(count);
    std::vector<int> queue;
    // A pixel is marked when it is queued and so enters the queue once at most; the count of
    // pixels is therefore enough room.
    queue.reserve(count);
    const auto markColoured = [&](int index) {
        hasColour[index] = true;
        queue.push_back(index);
    };
    const auto spread = [&](int from, int to) {
        if (to < 0 || to >= count || hasColour[to])
            return;
        // The alpha byte is left alone, so the pixel stays invisible and changes only what
        // filtering mixes in.
        std::copy_n(pixel(from), kColourBytes, pixel(to));
        markColoured(to);
    };

    for (int index = 0; index < count; ++index)
        if (pixel(index)[ALPHA] != 0)
            markColoured(index);

    // Ends early once all pixels have a colour. An image without any visible pixel leaves the
    // queue empty and is not changed.
    for (std::size_t next = 0; next < queue.size() && queue.size() < hasColour.size(); ++next) {
        const int index = queue[next];
        // The column must be checked here, as an index alone does not show the edge: in an image 4
        // wide, pixel 4 starts row 1, and the one before it ends row 0. Steps up or down that
        // leave the image are caught by the range check in the lambda.
        if (index % width > 0)
            spread(index, index - 1);
        if (index % width < width - 1)
            spread(index, index + 1);
        spread(index, index - width);
        spread(index, index + width);
    }
}

void pasteRow(const osg::Image& image, int row, unsigned char* to)
{
    const unsigned char* from = image.data(0, row);
    if (image.getPixelFormat() == GL_RGBA) {
        std::copy_n(from, image.s() * kRGBABytes, to);
        return;
    }
    for (int column = 0; column < image.s(); ++column, from += kColourBytes, to += kRGBABytes) {
        std::copy_n(from, kColourBytes, to);
        to[ALPHA] = kOpaque;
    }
}

} // namespace

osg::ref_ptr<osg::Image> createOpaque(int width, int height)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(width, height, 1, GL_RGB, GL_UNSIGNED_BYTE);
    return image;
}

// The target must be RGBA and have room for the whole image at that place, as nothing is clipped.
void paste(const osg::Image& image, osg::Image& target, int s, int t)
{
    for (int row = 0; row < image.t(); ++row)
        pasteRow(image, row, target.data(s, t + row));
}

osg::ref_ptr<osg::Image> finish(osg::ref_ptr<osg::Image> image)
{
    if (!image || image->getPixelFormat() == GL_RGB)
        return image;
    if (!ImageUtils::hasTransparency(image))
        return withoutAlpha(*image);
    // This changes the image that was passed in, so nobody else may be using it yet.
    spreadColours(*image);
    return image;
}

} // namespace osgEarth::TileImage
