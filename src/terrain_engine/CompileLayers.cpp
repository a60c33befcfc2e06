/*
 * Turns the colour records of a tile model into the texture layers of its geometry.
 * prepareLayerCoords must run first: it picks the usable records and pairs each with its
 * counterpart from the parent tile. attachLayers then walks layerCoords and mesh.coords by the
 * same index, so the mesh needs one coordinate array for each pair, in that order.
 */
#include "earth/core/Notify.h"
#include "earth/geo/ImageUtils.h"
#include "terrain_engine/CompileData.h"

#include <osg/Texture2D>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

TileModel::ColorData parentColourOf(const CompileData& d, const TileModel::ColorData& colour)
{
    if (!d.model.useParentData)
        return {};
    // With no parent model the layer stands in for its own parent, so a blend between the two
    // shows no change.
    if (!d.parent)
        return colour;
    if (const TileModel::ColorData* inParent = d.parent->getColorData(colour.getUID()))
        return *inParent;

    // The layer starts at this level, so it fades in from nothing.
    TileModel::ColorData transparent = colour;
    transparent.texture = new osg::Texture2D(ImageUtils::createEmptyImage());
    transparent.hasAlpha = true;
    return transparent;
}

bool isOpaque(const LayerCoords& record)
{
    const ImageLayer& layer = *record.colour.layer;
    // Alpha in either texture, a colour filter or a limited visible range could let the layers
    // beneath show through.
    return !record.colour.hasAlpha && !record.parentColour.hasAlpha && layer.getColorFilters().empty() &&
           layer.getMinVisibleRange() == 0.0f && layer.getMaxVisibleRange() == FLT_MAX;
}

KQGeometry::Layer createLayer(const CompileData& d, const LayerCoords& record, osg::Array* coords)
{
    const GeoLocator& locator = *record.colour.locator;
    KQGeometry::Layer layer;
    layer.imageLayer = record.colour.layer;
    layer.texture = record.colour.texture;
    layer.texCoords = coords;
    layer.texMatrix = locator.createScaleBiasMatrix(d.model.tileLocator->getDataExtent());
    layer.opaque = isOpaque(record);
    layer.parentTexture = record.parentColour.texture;
    // This matrix relates to the extent of the layer's own image, not to the tile's as texMatrix
    // does. An empty parent record has no locator, and leaves the matrix at its default.
    if (record.parentColour.locator)
        layer.parentTexMatrix = record.parentColour.locator->createScaleBiasMatrix(locator.getDataExtent());
    return layer;
}

} // namespace

void prepareLayerCoords(CompileData& d)
{
    for (const auto& [uid, colour] : d.model.colorData) {
        if (!colour.locator)
            OE_WARN << kCompilerLogTag << "Found a Locator, but it wasn't a GeoLocator.\n";
        else if (colour.texture)
            d.layerCoords.push_back({colour, parentColourOf(d, colour)});
    }
}

void attachLayers(const CompileData& d, const TileMesh& mesh)
{
    KQGeometry& geometry = *mesh.geometry;
    std::map<unsigned, KQGeometry::Layer> byOrder; // A record that was skipped leaves a gap in the orders.
    for (unsigned i = 0; i < d.layerCoords.size(); ++i) {
        byOrder[d.layerCoords[i].colour.order] = createLayer(d, d.layerCoords[i], mesh.coords[i]);
        // This only gets them into the geometry's buffer object; each pass chooses the unit.
        geometry.setTexCoordArray(i, mesh.coords[i]);
    }
    geometry.setTexCoordArray(unsigned(d.layerCoords.size()), mesh.tileUnitCoords);

    std::vector<KQGeometry::Layer> layers;
    layers.reserve(byOrder.size());
    // The map yields ascending orders whatever the sequence of layerCoords: orders 2 and 0 come
    // out as 0 and 2, side by side.
    for (auto& [order, layer] : byOrder)
        layers.push_back(std::move(layer));
    geometry.setLayers(std::move(layers));
    geometry.setTileCoords(mesh.tileUnitCoords);
    geometry.setElevationTexture(d.model.elevationTexture);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
