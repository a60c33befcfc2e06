#include "terrain_engine/TileModelFactory.h"

#include "earth/core/Notify.h"
#include "terrain_engine/BuildColorData.h"
#include "terrain_engine/TileLoadProfile.h"

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

constexpr int kNormalMapSize = 257;
/// The field of a tile above the first level with normal maps, and of one without any heights.
constexpr unsigned kPlaceholderNormalMapSize = 3;
constexpr unsigned kPlaceholderElevationSize = 15;

osg::ref_ptr<osg::HeightField> createFlatField(const TileModel& model, unsigned size)
{
    return HeightFieldUtils::createReferenceHeightField(model.tileKey.getExtent(), size, size);
}

/// The revision of the map that a live tile's data stands for. A tile that waits to be built again stands for
/// none, though its revision may be the map's: a region of the map was invalidated under it.
Revision revisionOfData(const TileNode& tile)
{
    return tile.hasStaleData() ? kNoRevision : tile.getTileModel()->revision;
}

/// The revision of the map's heights that a live tile's heights stand for. A change that left the heights as
/// they were leaves them current, though the tile may wait to be built again.
Revision heightsRevisionOf(const TileNode& tile)
{
    return tile.isOutOfDate() ? kNoRevision : tile.getTileModel()->heightsRevision;
}

} // namespace

TileModelFactory::TileModelFactory(TileNodeRegistry* liveTiles, const KQTerrainEngineOptions& options,
                                   const TerrainEngineRequirements& requirements)
    : _liveTiles(liveTiles),
      _terrainOptions(options),
      _terrainReqs(requirements),
      _hfCache(new HeightFieldCache(options)),
      _normalHFCache(new HeightFieldCache(options))
{
    _normalHFCache->setTileSize(kNormalMapSize);
}

osg::ref_ptr<TileModel> TileModelFactory::createTileModel(const TileKey& key, const MapFrame& frame,
                                                          bool accumulate, ProgressCallback* progress)
{
    using TileLoadProfile::timeStep;

    // Before any data is read: an invalidation that comes later may have changed it.
    const unsigned generation = _liveTiles->getGeneration();
    const osg::ref_ptr<TileNode> parentTile = _liveTiles->get(key.createParentKey());
    const TileModel* parent = parentTile ? parentTile->getTileModel() : nullptr;
    const TileModel* heightsParent = accumulate ? parent : nullptr;
    // What it inherits is only as new as the parent.
    const Revision revision =
        parent ? std::min(revisionOfData(*parentTile), frame.getRevision()) : frame.getRevision();
    osg::ref_ptr<TileModel> model = new TileModel(key, revision, frame.getMapInfo());
    model->heightsRevision = heightsParent
                                 ? std::min(heightsRevisionOf(*parentTile), frame.getHeightsRevision())
                                 : frame.getHeightsRevision();
    model->generation = generation;
    model->useParentData = _terrainReqs.parentTexturesRequired();
    model->parentModel = parent;

    timeStep(progress, "fetch_imagery_time", [&] { buildImagery(*model, parent, frame, progress); });
    timeStep(progress, "fetch_elevation_time", [&] {
        buildElevation(*model, heightsParent, frame, progress);
        if (accumulate && *_terrainOptions.normalizeEdges())
            fetchNeighbors(*model, frame, progress);
    });
    if (_terrainReqs.normalTexturesRequired())
        timeStep(progress, "fetch_normalmap_time",
                 [&] { buildNormalMap(*model, heightsParent, frame, progress); });

    if (!model->elevationData.hf) {
        if (model->colorData.empty())
            return nullptr;
        model->elevationData = {createFlatField(*model, kPlaceholderElevationSize), model->tileLocator, true};
    }
    return model;
}

void TileModelFactory::clearCaches()
{
    _hfCache->clear();
    _normalHFCache->clear();
}

void TileModelFactory::buildImagery(TileModel& model, const TileModel* parent, const MapFrame& frame,
                                    ProgressCallback* progress) const
{
    for (const osg::ref_ptr<ImageLayer>& layer : frame.imageLayers())
        if (layer->getEnabled() && layer->isKeyInRange(model.tileKey))
            BuildColorData(*layer, model, parent, _terrainOptions).execute(progress);
}

void TileModelFactory::buildElevation(TileModel& model, const TileModel* parent, const MapFrame& frame,
                                      ProgressCallback* progress)
{
    const osg::HeightField* parentHF = parent ? parent->elevationData.hf.get() : nullptr;
    if (parent && !parentHF && *_terrainOptions.debug())
        OE_NOTICE << "[TileModelFactory] Could not find a parent tile HF for " << model.tileKey.str() << '\n';

    // The model's revision of heights is that of the parent's, where that is older than the frame.
    const HFValue heights = _hfCache->getOrCreateHeightField(
        frame, model.tileKey, parentHF, model.heightsRevision, model.generation, progress);
    if (!heights.hf)
        return;
    model.elevationData = {heights.hf, model.tileLocator, heights.isFallback};
    if (_terrainReqs.elevationTexturesRequired()) {
        model.generateElevationTexture();
        model.elevationUnit = _elevationUnit;
    }
}

void TileModelFactory::fetchNeighbors(TileModel& model, const MapFrame& frame, ProgressCallback* progress)
{
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            const TileKey key = model.tileKey.createNeighborKey(x, y);
            if ((x == 0 && y == 0) || !key.valid())
                continue;
            const osg::ref_ptr<TileNode> parent = _liveTiles->get(key.createParentKey());
            if (!parent || !parent->getTileModel()->elevationData.hf)
                continue; // The edge is shaded from the tile's own heights alone.
            // The tile would count as current with the out-of-date heights of a neighbour along its edges.
            // Left out, they are taken once that parent has been built again (TileNodeRegistry::add).
            if (!parent->hasHeightsAsNewAs(model)) {
                std::vector<TileKey>& leftOut = model.neighborParentsLeftOut;
                if (std::find(leftOut.begin(), leftOut.end(), parent->getKey()) == leftOut.end())
                    leftOut.push_back(parent->getKey());
                continue;
            }
            const HFValue heights =
                _hfCache->getOrCreateHeightField(frame, key, parent->getTileModel()->elevationData.hf,
                                                 heightsRevisionOf(*parent), model.generation, progress);
            model.elevationData.neighbors.setNeighbor(x, y, heights.hf);
        }
    }
}

void TileModelFactory::buildNormalMap(TileModel& model, const TileModel* parent, const MapFrame& frame,
                                      ProgressCallback* progress)
{
    HFValue heights;
    if (model.tileKey.getLOD() < *_terrainOptions.minNormalMapLOD()) {
        heights.hf = createFlatField(model, kPlaceholderNormalMapSize);
    } else {
        const osg::HeightField* parentHF = parent ? parent->normalData.hf.get() : nullptr;
        if (parentHF && parentHF->getNumColumns() == kPlaceholderNormalMapSize)
            parentHF = nullptr;
        heights = _normalHFCache->getOrCreateHeightField(frame, model.tileKey, parentHF,
                                                         model.heightsRevision, model.generation, progress);
    }

    if (heights.isFallback && parent) {
        model.normalData = parent->normalData;
        model.normalData.fallbackData = true;
        model.normalTexture = parent->normalTexture;
    } else if (heights.hf) {
        model.normalData = {heights.hf, model.tileLocator, heights.isFallback};
        model.normalData.unit = _normalMapUnit;
        model.generateNormalTexture();
    }
}

} // namespace osgEarth::Drivers::KQTerrainEngine
