/*
 * Holds what one tile got from the map's layers, and answers questions about it. Heights and
 * normals are sampled through locators, so that a point given in one tile's unit space can be
 * looked up in the field of another, such as an ancestor. Textures are made from the images and
 * height fields, and may be shared between models, which matters when their GL objects are
 * released. The update traversal alters only the images of dynamic layers, not the model.
 */
#include "terrain_engine/TileModel.h"

#include "earth/geo/ImageUtils.h"
#include "terrain_engine/TileTextures.h"

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

/// Pager threads change the count meanwhile, and referenceCount() does not read it atomically.
bool hasOneOwner(const osg::Referenced& object)
{
    // ref() returns the count with this call's own reference in it: a texture with one holder
    // gives 2, so 1 remains. The reference is then dropped without deleting the object.
    const int others = object.ref() - 1;
    object.unref_nodelete();
    return others == 1;
}

} // namespace

TileModel::ElevationData::ElevationData(osg::HeightField* field, GeoLocator* locator, bool fallbackData)
    : hf(field), locator(locator), fallbackData(fallbackData)
{
    // The field is the centre of its own neighbourhood, so normals can be computed even if no
    // neighbour is ever set.
    neighbors.setNeighbor(0, 0, field);
}

// Wherever there is a locator, there must be a height field too: only the locators are checked.
bool TileModel::ElevationData::getHeight(const osg::Vec3d& ndc, const GeoLocator* ndcLocator, float& out,
                                         ElevationInterpolation interpolation) const
{
    if (!locator || !ndcLocator)
        return false;
    const osg::Vec3d unit = locator->convertFrom(*ndcLocator, ndc);
    const float height =
        HeightFieldUtils::getHeightAtNormalizedLocation(hf, unit.x(), unit.y(), interpolation);
    if (height == NO_DATA_VALUE)
        return false;
    out = height;
    return true;
}

bool TileModel::ElevationData::getNormal(const osg::Vec3d& ndc, const GeoLocator* ndcLocator, osg::Vec3& out,
                                         ElevationInterpolation interpolation) const
{
    // Set ahead of the checks, so that a caller that ignores the result still has a usable normal.
    out = osg::Z_AXIS;
    if (!locator || !ndcLocator)
        return false;

    const osg::Vec3d centre = locator->convertFrom(*ndcLocator, ndc);
    const auto pointAt = [&](double east, double north) {
        const double x = centre.x() + east;
        const double y = centre.y() + north;
        float height = 0.0f;
        // Past an edge without a neighbour, the centre's height stands in. The missing side then
        // counts as level with the centre, and the slope comes from the other side alone.
        if (!HeightFieldUtils::getHeightAtNormalizedLocation(neighbors, x, y, height, interpolation))
            height =
                HeightFieldUtils::getHeightAtNormalizedLocation(hf, centre.x(), centre.y(), interpolation);
        return locator->unitToModel({x, y, height});
    };
    // One sample's spacing in unit space: 17 columns give 1/16. The field needs at least two
    // columns and two rows.
    const double dx = 1.0 / (hf->getNumColumns() - 1);
    const double dy = 1.0 / (hf->getNumRows() - 1);
    // West to east crossed with south to north points up, out of the ground; swapping the operands
    // would turn the normal downwards.
    osg::Vec3d normal = (pointAt(dx, 0) - pointAt(-dx, 0)) ^ (pointAt(0, dy) - pointAt(0, -dy));
    normal.normalize();
    out = normal;
    return true;
}

// The layer and the image must not be null, as the texture is made from both.
TileModel::ColorData::ColorData(ImageLayer* layer, unsigned order, osg::Image* image, GeoLocator* locator,
                                bool fallbackData)
    : layer(layer),
      locator(locator),
      texture(createColorTexture(*layer, *image)),
      fallbackData(fallbackData),
      order(order),
      hasAlpha(ImageUtils::hasTransparency(image))
{}

TileModel::TileModel(const TileKey& key, Revision revision, const MapInfo& mapInfo)
    : mapInfo(mapInfo), revision(revision), tileKey(key), tileLocator(GeoLocator::createForKey(key, mapInfo))
{}

// Normal data does not count. A tile with only inherited images and a flat placeholder field has
// no real data; one layer's own image is enough to change that.
bool TileModel::hasRealData() const
{
    const auto isReal = [](const auto& entry) { return !entry.second.fallbackData; };
    return std::any_of(colorData.begin(), colorData.end(), isReal) ||
           (elevationData.hf && !elevationData.fallbackData);
}

const TileModel::ColorData* TileModel::getColorData(UID layerUID) const
{
    const auto found = colorData.find(layerUID);
    return found == colorData.end() ? nullptr : &found->second;
}

// The model only observes its parent, so a child does not keep it alive. The caller must hold the
// returned reference for as long as it reads the parent.
osg::ref_ptr<const TileModel> TileModel::getParentTileModel() const
{
    osg::ref_ptr<const TileModel> parent;
    parentModel.lock(parent);
    return parent;
}

void TileModel::generateElevationTexture()
{
    elevationTexture = createElevationTexture(elevationData.hf);
}

void TileModel::generateNormalTexture()
{
    normalTexture = createNormalTexture(normalData.neighbors, tileKey.getProfile()->getSRS());
}

bool TileModel::requiresUpdateTraverse() const
{
    const auto isDynamic = [](const auto& entry) { return entry.second.layer->isDynamic(); };
    return std::any_of(colorData.begin(), colorData.end(), isDynamic);
}

void TileModel::updateTraverse(osg::NodeVisitor& visitor) const
{
    for (const auto& [uid, color] : colorData) {
        if (!color.texture || !color.layer->isDynamic())
            continue;
        for (unsigned i = 0; i < color.texture->getNumImages(); ++i)
            if (osg::Image* image = color.texture->getImage(i); image && image->requiresUpdateCall())
                image->update(&visitor);
    }
}

void TileModel::resizeGLObjectBuffers(unsigned maxSize) const
{
    for (const auto& [uid, color] : colorData)
        if (color.texture)
            color.texture->resizeGLObjectBuffers(maxSize);
}

void TileModel::releaseGLObjects(osg::State* state) const
{
    // Takes a plain pointer on purpose: a ref_ptr parameter would count as a second owner, and
    // nothing would ever be released. A tile with fallback normals holds its parent's normal
    // texture, which the parent may still be drawing.
    const auto releaseUnlessShared = [state](const osg::Texture* texture) {
        if (texture && hasOneOwner(*texture))
            texture->releaseGLObjects(state);
    };
    for (const auto& [uid, color] : colorData)
        releaseUnlessShared(color.texture);
    releaseUnlessShared(normalTexture);
    releaseUnlessShared(elevationTexture);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
