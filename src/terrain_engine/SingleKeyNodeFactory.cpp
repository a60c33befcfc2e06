/*
 * Builds the four children of a tile key as one group, in two timed stages: models are gathered
 * from the map first, then compiled into nodes. A missing model or a cancelled load gives up the
 * whole group, so a parent is never replaced by fewer than four tiles. A gap in the data is passed
 * down from the live parent, and marks both the load and the new tiles. Children that may be
 * refined are wrapped in a paged node, whose file name leads to the next request. The map frame is
 * a member that each request syncs, so an instance must not serve two threads at once.
 */
#include "terrain_engine/SingleKeyNodeFactory.h"

#include "earth/core/Notify.h"
#include "terrain_engine/FileLocationCallback.h"
#include "terrain_engine/TileFileName.h"
#include "terrain_engine/TileGroup.h"
#include "terrain_engine/TileLoadProfile.h"

#include <osgDB/Options>

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

/// Half the straight line between opposite corners, in the world. Unlike the tile's bound, it does not depend
/// on the relief, so that neighbours are refined alike.
float halfDiagonal(const GeoExtent& extent)
{
    // The corners are converted to world coordinates first, because a geographic extent is in
    // degrees, while the result serves as a viewing distance.
    osg::Vec3d southWest, northEast;
    GeoPoint(extent.getSRS(), extent.xMin(), extent.yMin()).toWorld(southWest);
    GeoPoint(extent.getSRS(), extent.xMax(), extent.yMax()).toWorld(northEast);
    return float((northEast - southWest).length() / 2.0);
}

} // namespace

SingleKeyNodeFactory::SingleKeyNodeFactory(const Map* map, TileModelFactory* modelFactory,
                                           TileModelCompiler* modelCompiler, TileNodeRegistry* liveTiles,
                                           TilePolytopeRegistry* polytopeRegistry, ResourceReleaser* releaser,
                                           const KQTerrainEngineOptions& options, TerrainEngine& engine)
    : _frame(map),
      _modelFactory(modelFactory),
      _modelCompiler(modelCompiler),
      _liveTiles(liveTiles),
      _polytopeRegistry(polytopeRegistry),
      _releaser(releaser),
      _terrainOptions(options),
      _engine(engine)
{}

osg::ref_ptr<osg::Node> SingleKeyNodeFactory::createNode(const TileKey& key, bool accumulate,
                                                         bool setupChildren, ProgressCallback* progress)
{
    // Synced once, before any model is made, so that the four children and their compilation work
    // from the same state of the frame.
    _frame.sync();
    // What the children take from a parent that lacks a layer lacks it too. Marking the load keeps its
    // height fields out of the cache, and its lack of data from ending refinement.
    const bool inheritsGap = isPartial(key);
    if (inheritsGap && progress)
        progress->setNeedsRetry();

    Models children;
    TileLoadProfile::timeStep(progress, "create_tilemodel_time",
                              [&] { children = createChildModels(key, accumulate, progress); });
    if (children.empty() || isCanceled(progress))
        return nullptr;

    // Read only after the models are made, since making them can ask for a retry too. The
    // inherited gap is tested on its own because progress may be null, and then nothing else
    // records it.
    const bool partial = inheritsGap || (progress && progress->needsRetry());
    osg::ref_ptr<osg::Node> group;
    TileLoadProfile::timeStep(progress, "compile_tilemodel_time", [&] {
        if (isWorthBuilding(key, children))
            group = createGroup(key, children, setupChildren, partial);
    });
    return group;
}

// A key without a live tile counts as whole, so building with no parent in the registry marks
// nothing.
bool SingleKeyNodeFactory::isPartial(const TileKey& key) const
{
    const osg::ref_ptr<TileNode> tile = _liveTiles->get(key);
    return tile && tile->isPartial();
}

SingleKeyNodeFactory::Models SingleKeyNodeFactory::createChildModels(const TileKey& key, bool accumulate,
                                                                     ProgressCallback* progress)
{
    Models children;
    for (unsigned quadrant = 0; quadrant < 4; ++quadrant) {
        const TileKey child = key.createChildKey(quadrant);
        // Cancellation is checked before each child, so an abandoned request costs at most the
        // model in progress. Returning an empty list, not the models made so far, is what
        // createNode() recognises as failure.
        if (!child.valid() || isCanceled(progress))
            return {};
        children.push_back(_modelFactory->createTileModel(child, _frame, accumulate, progress));
        if (!children.back()) {
            OE_DEBUG << "[SingleKeyNodeFactory] Bailed on key " << key.str() << " due to a NULL model.\n";
            return {};
        }
    }
    return children;
}

// The level is that of the parent, not of the children. With a first level of 0 and a required
// level of 5, a key at level 5 still gets its children at level 6 without data, while a key at
// level 6 needs at least one child with real data. Returning false leaves the group null, which
// ends refinement there.
bool SingleKeyNodeFactory::isWorthBuilding(const TileKey& key, const Models& children) const
{
    const unsigned level = key.getLOD();
    const unsigned firstLevel = *_terrainOptions.firstLOD();
    return level == firstLevel || level == firstLevel + 1 || level <= getMinimumRequiredLevel() ||
           std::any_of(children.begin(), children.end(),
                       [](const auto& model) { return model->hasRealData(); });
}

unsigned SingleKeyNodeFactory::getMinimumRequiredLevel() const
{
    return std::max(_frame.getHighestMinLevel(), *_terrainOptions.minLOD());
}

osg::ref_ptr<osg::Node> SingleKeyNodeFactory::createGroup(const TileKey& key, const Models& children,
                                                          bool setupChildren, bool partial)
{
    // Tiles built without children of their own replace those of a TileGroup, which takes only its own kind.
    const bool isTileGroup = *_terrainOptions.incrementalUpdate() || partial || !setupChildren;
    const osg::ref_ptr<osg::Group> group =
        isTileGroup ? new TileGroup(key, _engine.getUID(), _liveTiles, _releaser) : new osg::Group;
    for (const osg::ref_ptr<TileModel>& model : children) {
        const osg::ref_ptr<osg::Node> node = createTile(*model, setupChildren, partial);
        // The engine is told before the node joins the group, and receives the paged node where
        // there is one, not the bare tile.
        _engine.notifyOfTerrainTileNodeCreation(model->tileKey, node);
        group->addChild(node);
    }
    return group;
}

osg::ref_ptr<osg::Node> SingleKeyNodeFactory::createTile(const TileModel& model, bool setupChildren,
                                                         bool partial)
{
    const osg::ref_ptr<TileNode> tile = _modelCompiler->compile(model, _frame);
    if (partial)
        tile->setPartial();
    _polytopeRegistry->applyToTile(*tile);
    // Tiles at the maximum level are returned bare. With a maximum of 19, a tile at level 18 can
    // still page in children, and one at 19 can't.
    if (setupChildren && model.tileKey.getLOD() < *_terrainOptions.maxLOD())
        return createPagedLOD(*tile);
    return tile;
}

osg::ref_ptr<osg::Node> SingleKeyNodeFactory::createPagedLOD(TileNode& tile) const
{
    constexpr unsigned kSubTiles = TilePagedLOD::kSubTiles;
    const TileKey& key = tile.getKey();

    const osg::ref_ptr<TilePagedLOD> lod = new TilePagedLOD(_engine.getUID(), _liveTiles, _releaser);
    lod->setCenter(tile.getBound().center());
    // The tile is added first so that it takes child index 0. The sub-tiles have only a file name,
    // from which the pager requests them when their range is entered.
    lod->addChild(&tile);
    lod->setFileName(kSubTiles, TileFileName::format(key, _engine.getUID(), kTileExtension));
    lod->setMinimumExpiryFrames(kSubTiles, *_terrainOptions.minExpiryFrames());
    lod->setMinimumExpiryTime(kSubTiles, *_terrainOptions.minExpiryTime());
    lod->setChildCullBox(kSubTiles, tile.getCullBox(), tile.getMatrix());
    lod->ensureDatabaseOptions()->setFileLocationCallback(new FileLocationCallback);
    setRanges(*lod, key.getExtent());

    // A cone hides tiles that face away from the eye, beyond the curve of the earth, so it makes
    // sense only on a geocentric map. Heights and vertical scale go into it because raised terrain
    // stays visible from further round. Without a cone, this culling is not set up.
    if (_frame.getMapInfo().isGeocentric() && *_terrainOptions.clusterCulling())
        if (const auto cone = HeightFieldUtils::createClusterCullingCone(
                tile.getTileModel()->elevationData.hf, key.getProfile()->getSRS()->getEllipsoid(),
                *_terrainOptions.verticalScale()))
            lod->setClusterCullingCone(*cone);
    return lod;
}

// Both modes split the scale at a single value, leaving neither a gap nor an overlap. By pixels, a
// tile size of 256 shows the tile up to 512 and its sub-tiles above that, as each of them spans
// about half the width. By distance the order is reversed: sub-tiles are nearer than the radius
// and the tile lies beyond it.
void SingleKeyNodeFactory::setRanges(TilePagedLOD& lod, const GeoExtent& extent) const
{
    lod.setRangeMode(*_terrainOptions.rangeMode());
    lod.setDistanceFactor(rangeFactorFor(extent));
    if (lod.getRangeMode() == osg::LOD::PIXEL_SIZE_ON_SCREEN) {
        const float pixels = 2.0f * *_terrainOptions.tilePixelSize();
        lod.setRange(TilePagedLOD::kTile, 0.0f, pixels);
        lod.setRange(TilePagedLOD::kSubTiles, pixels, FLT_MAX);
    } else {
        const float radius = halfDiagonal(extent);
        lod.setRange(TilePagedLOD::kTile, radius, FLT_MAX);
        lod.setRange(TilePagedLOD::kSubTiles, 0.0f, radius);
    }
}

// Blends the factor towards 1 at the poles by the squared sine of the latitude. A factor of 6
// stays 6 at the equator, becomes 6 - 5 * 0.25 = 4.75 at 30 degrees, and reaches 1 at 90. A tile
// from 30 to 60 degrees north and its mirror image in the south both use 30, so the hemispheres
// refine alike.
double SingleKeyNodeFactory::rangeFactorFor(const GeoExtent& extent) const
{
    const double factor = *_terrainOptions.minTileRangeFactor();
    if (!*_terrainOptions.adaptivePolarRangeFactor() || !extent.getSRS()->isGeographic())
        return factor;
    const double latitudeNearestEquator = extent.yMin() < 0.0 ? -extent.yMax() : extent.yMin();
    return factor - (factor - 1.0) * osg::square(std::sin(osg::DegreesToRadians(latitudeNearestEquator)));
}

} // namespace osgEarth::Drivers::KQTerrainEngine
