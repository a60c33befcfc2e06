/*
 * Builds a tile's textures from imagery, height fields and normal maps, and gives each the
 * sampling that its content can bear. All three creators go through setSampling(), which clamps at
 * the edges. Colour textures also take their filters, image lifetime and compression from the
 * layer, while heights and normals are blended linearly.
 */
#include "terrain_engine/TileTextures.h"

#include "earth/core/Notify.h"
#include "earth/core/Registry.h"
#include "earth/geo/ImageUtils.h"

#include <osg/Texture2D>
#include <osg/Texture2DArray>

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

constexpr float kImageryAnisotropy = 4.0f;
constexpr int kFlatElevationSize = 32;

/// In software, anisotropic filtering doubles the cost of a frame, and one triangle seen edge-on can stall it
/// for seconds.
float imageryAnisotropy()
{
    return Registry::capabilities().isSoftwareRenderer() ? 1.0f : kImageryAnisotropy;
}

void setSampling(osg::Texture& texture, osg::Texture::FilterMode minFilter,
                 osg::Texture::FilterMode magFilter, float anisotropy = 1.0f)
{
    // Clamping stops a tile's border texels from blending with those of the opposite edge, which
    // would show as seams.
    texture.setWrap(osg::Texture::WRAP_S, osg::Texture::CLAMP_TO_EDGE);
    texture.setWrap(osg::Texture::WRAP_T, osg::Texture::CLAMP_TO_EDGE);
    // Keeps OSG from rescaling an image of, say, 250 columns to a power of two before the upload.
    texture.setResizeNonPowerOfTwoHint(false);
    texture.setFilter(osg::Texture::MIN_FILTER, minFilter);
    texture.setFilter(osg::Texture::MAG_FILTER, magFilter);
    texture.setMaxAnisotropy(anisotropy);
}

osg::ref_ptr<osg::Texture> textureOf(osg::Image& image)
{
    if (image.r() < 2)
        return new osg::Texture2D(&image);

    const std::vector<osg::ref_ptr<osg::Image>> slices = ImageUtils::flattenImage(&image);
    const osg::ref_ptr<osg::Texture2DArray> array = new osg::Texture2DArray;
    array->setTextureDepth(int(slices.size()));
    // An array has one format for all its layers, so the first slice speaks for the rest; there
    // must be at least one.
    array->setInternalFormat(slices.front()->getInternalTextureFormat());
    array->setSourceFormat(slices.front()->getPixelFormat());
    for (unsigned i = 0; i < slices.size(); ++i)
        array->setImage(i, slices[i]);
    return array;
}

osg::Texture::FilterMode minFilterFor(const osg::Image& image, const ImageLayerOptions& options)
{
    // The layer's filter may need mipmaps. An uncompressed image of 256 by 256 can have them
    // generated and gets that filter; the same image compressed without levels of its own, or one
    // of 250 by 256, gets plain LINEAR.
    if (ImageUtils::isPowerOfTwo(&image) && (image.isMipmap() || !image.isCompressed()))
        return *options.minFilter();
    OE_DEBUG << "Disabling mipmapping for non power of two tile size(" << image.s() << ", " << image.t()
             << ")\n";
    return osg::Texture::LINEAR;
}

osg::ref_ptr<osg::Image> createFlatElevationImage()
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(kFlatElevationSize, kFlatElevationSize, 1, GL_LUMINANCE, GL_FLOAT);
    // The count is in bytes: 32 x 32 samples of 4 bytes make 4096, and a float whose bytes are all
    // zero is 0.0.
    std::fill_n(image->data(), image->getTotalSizeInBytes(), 0);
    return image;
}

} // namespace

osg::ref_ptr<osg::Texture> createColorTexture(const ImageLayer& layer, osg::Image& image)
{
    osg::ref_ptr<osg::Texture> texture = textureOf(image);
    // The image is let go after the upload only if the registry allows it and the layer is not
    // dynamic, since a dynamic layer's image may have to be uploaded again.
    texture->setUnRefImageDataAfterApply(*Registry::instance()->unRefImageDataAfterApply() &&
                                         !layer.isDynamic());

    const ImageLayerOptions& options = layer.getImageLayerOptions();
    if (layer.isCoverage()) // Its texels are codes, of which a blend means nothing.
        setSampling(*texture, osg::Texture::NEAREST, osg::Texture::NEAREST);
    else
        setSampling(*texture, minFilterFor(image, options), *options.magFilter(), imageryAnisotropy());
    layer.applyTextureCompressionMode(texture);
    return texture;
}

osg::ref_ptr<osg::Texture> createElevationTexture(const osg::HeightField* field)
{
    osg::ref_ptr<osg::Texture> texture =
        new osg::Texture2D(field ? ImageToHeightFieldConverter::convert(field) : createFlatElevationImage());
    // A float format keeps heights below 0 or above 1, which a normalised one would clamp.
    texture->setInternalFormat(GL_LUMINANCE32F_ARB);
    texture->setSourceFormat(GL_LUMINANCE);
    setSampling(*texture, osg::Texture::LINEAR, osg::Texture::LINEAR);
    return texture;
}

osg::ref_ptr<osg::Texture> createNormalTexture(const HeightFieldNeighborhood& fields,
                                               const SpatialReference* srs)
{
    const osg::ref_ptr<osg::Image> image = HeightFieldUtils::convertToNormalMap(fields, srs);
    if (!image)
        return nullptr;
    osg::ref_ptr<osg::Texture> texture = new osg::Texture2D(image);
    texture->setInternalFormatMode(osg::Texture::USE_IMAGE_DATA_FORMAT);
    texture->setUnRefImageDataAfterApply(false); // Neighbours copy its edges later.
    setSampling(*texture, osg::Texture::LINEAR_MIPMAP_LINEAR, osg::Texture::LINEAR);
    return texture;
}

} // namespace osgEarth::Drivers::KQTerrainEngine
