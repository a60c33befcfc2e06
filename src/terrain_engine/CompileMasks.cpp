// Finds the masks that cut into a tile, and the block of its grid that has to make way for them.

#include "terrain_engine/CompileData.h"

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

constexpr double kMetresPerDegree = 111319.0;
constexpr std::size_t kLeastBoundaryPoints = 3;

void addMaskRegion(CompileData& d, const osg::Vec3dArray* boundary)
{
    if (!boundary || boundary->size() < kLeastBoundaryPoints)
        return;

    MaskRegion outline;
    osg::BoundingBoxd bounds;
    for (const osg::Vec3d& point : *boundary) {
        const osg::Vec3d& unit = outline.emplace_back(d.unitLocator->modelToUnit(point));
        if (!std::isfinite(unit.length2()))
            return;
        bounds.expandBy(unit.x(), unit.y(), 0.0);
    }

    const auto overlapsTile = [](double least, double most) { return least < most && least < 1 && most > 0; };
    if (overlapsTile(bounds.xMin(), bounds.xMax()) && overlapsTile(bounds.yMin(), bounds.yMax())) {
        d.masks.push_back(std::move(outline));
        d.maskBounds.expandBy(bounds);
    }
}

/// The grid lines next beyond an interval of unit space. A bound that lies on a line takes the line's points
/// away, and with them the quads on both sides of it.
std::pair<unsigned, unsigned> gridLinesAround(double least, double most, unsigned points)
{
    constexpr double kRoundingSlack = 1e-6;
    const double last = points - 1;
    return {unsigned(std::clamp(std::floor(least * last - kRoundingSlack), 0.0, last)),
            unsigned(std::clamp(std::ceil(most * last + kRoundingSlack), 0.0, last))};
}

} // namespace

void collectMasks(CompileData& d)
{
    const GeoLocator& locator = *d.model.tileLocator;
    const SpatialReference* srs = locator.getDataExtent().getSRS();
    const bool heightsInDegrees = locator.getCoordinateSystemType() == osgTerrain::Locator::GEOGRAPHIC;
    const auto heightScale = float(*d.options.verticalScale() / (heightsInDegrees ? kMetresPerDegree : 1.0));
    const unsigned level = d.model.tileKey.getLevelOfDetail();

    for (const osg::ref_ptr<MaskLayer>& layer : d.frame.terrainMaskLayers())
        if (layer->getMinLevel() <= level)
            addMaskRegion(d, layer->getOrCreateMaskBoundary(heightScale, srs));
    for (const osg::ref_ptr<ModelLayer>& layer : d.frame.modelLayers())
        if (layer->getMaskSource() && layer->getMaskMinLevel() <= level)
            addMaskRegion(d, layer->getOrCreateMaskBoundary(heightScale, srs));
    if (d.masks.empty())
        return;

    GridRectangle& quads = d.maskedQuads;
    std::tie(quads.x0, quads.x1) = gridLinesAround(d.maskBounds.xMin(), d.maskBounds.xMax(), d.columns);
    std::tie(quads.y0, quads.y1) = gridLinesAround(d.maskBounds.yMin(), d.maskBounds.yMax(), d.rows);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
