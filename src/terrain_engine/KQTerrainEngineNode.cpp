/*
 * Builds a map's terrain as paged tiles and rebuilds or renews it on request. postInitialize()
 * settles the options, takes a frame of the map and makes the root tiles through dirtyTerrain();
 * deeper ones are made when pager threads find the engine by its UID in a process-wide table and
 * call createNode(). Both ways use a key node factory that belongs to the calling thread. The
 * registry of live tiles ties the rest together: a rebuild releases its tiles, invalidateRegion()
 * marks them dirty and setElevationModify() goes over them.
 */
#include "terrain_engine/KQTerrainEngineNode.h"

#include "earth/core/Notify.h"
#include "terrain_engine/Shaders.h"
#include "terrain_engine/SingleKeyNodeFactory.h"
#include "terrain_engine/TileFileName.h"
#include "terrain_engine/TilePagedLOD.h"

#include <OpenThreads/ScopedLock>

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

/// Root tiles never expire. At four to a key, and a third of a megabyte each, these take a few gigabytes.
constexpr std::uint64_t kMostRootKeys = 2048;

struct EngineNodeCache
{
    Threading::ReadWriteMutex mutex;
    std::map<UID, osg::observer_ptr<KQTerrainEngineNode>> engines;
};

EngineNodeCache& engineNodeCache()
{
    // Never destroyed: the threads of a view that is still open run on while the process exits.
    static auto* const cache = new EngineNodeCache;
    return *cache;
}

// A plain pointer that holds no reference. It stays valid because TraversalScope puts the former
// value back before the traversal returns.
thread_local KQTerrainEngineNode* engineInTraversal = nullptr;

/// Sets `engineInTraversal` for as long as it lives.
class TraversalScope
{
public:
    // Remembers the former value because traversals may nest: if engine A's traversal reaches
    // engine B, B is the current one until its scope ends, then A again.
    explicit TraversalScope(KQTerrainEngineNode* engine) : _outer(std::exchange(engineInTraversal, engine)) {}
    ~TraversalScope() { engineInTraversal = _outer; }

private:
    KQTerrainEngineNode* const _outer;
};

struct NotifyExistingNodesOp
{
    void operator()(const TileNodeRegistry::TileNodeMap& tiles) const
    {
        for (const auto& [key, tile] : tiles)
            callback.onTileCreated(key, tile);
    }

    TerrainTileNodeCallback& callback;
};

// Multiplies in 64 bits, as the product of two deep-level counts can overflow 32. With 2 by 1
// tiles at level 0, doubling each way per level, level 5 has 64 * 32 = 2048 keys and just fits,
// while level 6 has 128 * 64 = 8192.
bool fitsInMemory(const Profile& profile, unsigned firstLOD)
{
    if (firstLOD >= profile.getMaxLOD())
        return false;
    unsigned wide = 0, high = 0;
    profile.getNumTiles(firstLOD, wide, high);
    return std::uint64_t(wide) * high <= kMostRootKeys;
}

/// The heights of the key, or else of its nearest ancestor that has any. Empty when none has.
std::optional<TileModel::ElevationData> bestElevationFor(const TileKey& key, const MapFrame& frame,
                                                         unsigned size)
{
    // Climbs a level at a time; the parent of a level 0 key is not valid, which ends the loop.
    // Field and locator take the extent of the key that answered, not of the one asked for, so the
    // heights keep their true position. Without elevation layers the first key is taken at once,
    // with the reference heights.
    for (TileKey sampleKey = key; sampleKey.valid(); sampleKey = sampleKey.createParentKey()) {
        const auto field = HeightFieldUtils::createReferenceHeightField(sampleKey.getExtent(), size, size);
        if (frame.elevationLayers().empty() || frame.populateHeightField(*field, sampleKey, nullptr))
            return TileModel::ElevationData(field, GeoLocator::createForKey(sampleKey, frame.getMapInfo()),
                                            false);
    }
    return std::nullopt;
}

/// The extent as parts in the map's spatial reference; a part is not valid where it has no place there.
/// A geographic extent whose west edge lies east of its east edge, as 170..-170, crosses the antimeridian.
std::vector<GeoExtent> partsInMap(const GeoExtent& extent, const SpatialReference* mapSRS)
{
    std::vector<GeoExtent> parts = {extent};
    // Split before the transform: 170..-170 becomes 170..180 and -180..-170, so that in each part
    // west lies below east.
    if (const SpatialReference* srs = extent.getSRS();
        srs && srs->isGeographic() && extent.xMin() > extent.xMax())
        parts = {{srs, extent.xMin(), extent.yMin(), 180.0, extent.yMax()},
                 {srs, -180.0, extent.yMin(), extent.xMax(), extent.yMax()}};
    for (GeoExtent& part : parts)
        part = part.transform(mapSRS);
    return parts;
}

} // namespace

KQTerrainEngineNode::KQTerrainEngineNode()
{
    if (Registry::capabilities().supportsGLSL())
        installTerrainSDK(*getOrCreateStateSet());
}

KQTerrainEngineNode::KQTerrainEngineNode(const KQTerrainEngineNode& /*other*/, const osg::CopyOp& /*copy*/)
    : KQTerrainEngineNode()
{}

KQTerrainEngineNode::~KQTerrainEngineNode()
{
    // Without a frame postInitialize() never got as far as adding the map callback, so there is
    // none to remove.
    if (_updateMapFrame)
        stopFollowingMap();
}

void KQTerrainEngineNode::registerEngine(KQTerrainEngineNode& engine)
{
    EngineNodeCache& cache = engineNodeCache();
    const std::unique_lock lock(cache.mutex);
    cache.engines[engine._uid] = &engine;
    OE_DEBUG << kLogTag << "Registered engine " << engine._uid << '\n';
}

osg::ref_ptr<KQTerrainEngineNode> KQTerrainEngineNode::getEngineByUID(UID uid)
{
    osg::ref_ptr<KQTerrainEngineNode> engine;
    EngineNodeCache& cache = engineNodeCache();
    const std::shared_lock lock(cache.mutex);
    // Yields a reference that keeps the engine alive for the caller, or leaves `engine` null if
    // that engine is gone.
    if (const auto found = cache.engines.find(uid); found != cache.engines.end())
        found->second.lock(engine);
    return engine;
}

KQTerrainEngineNode* KQTerrainEngineNode::getEngineInTraversal(UID uid)
{
    return engineInTraversal && engineInTraversal->_uid == uid ? engineInTraversal : nullptr;
}

std::pair<osg::ref_ptr<KQTerrainEngineNode>, TileKey>
KQTerrainEngineNode::resolveTileFile(const std::string& fileName)
{
    const std::optional<TileFileName> name = TileFileName::parse(fileName);
    const osg::ref_ptr<KQTerrainEngineNode> engine = name ? getEngineByUID(name->engineUID) : nullptr;
    if (!engine)
        return {};
    return {engine, TileKey(name->lod, name->x, name->y, engine->getMap()->getProfile())};
}

// The steps build on one another. The first level is limited before the factory is given the
// options, shared layers get their image units in startFollowingMap() before the first tiles are
// built, and the engine is registered last, so that no pager thread finds it half set up.
void KQTerrainEngineNode::postInitialize(const Map* map, const TerrainOptions& options)
{
    TerrainEngineNode::postInitialize(map, options);
    _terrainOptions.merge(options);
    limitFirstLOD(*map->getProfile());
    if (*_terrainOptions.normalMaps())
        requireNormalTextures();

    _updateMapFrame = std::make_unique<MapFrame>(map);
    _liveTiles->setRevisioningEnabled(*_terrainOptions.incrementalUpdate());
    _liveTiles->setMapRevision(_updateMapFrame->getRevision());
    _tileModelFactory = new TileModelFactory(_liveTiles, _terrainOptions, *this);
    addChild(_releaser);

    reserveImageUnits();
    startFollowingMap();
    dirtyTerrain();
    registerEngine(*this);
    OE_INFO << kLogTag << "Edge normalization is " << (*_terrainOptions.normalizeEdges() ? "ON" : "OFF")
            << '\n';
}

// Stops at level 0 even if that is too many keys. With the 2 by 1 tiles of the example above, 7 is
// lowered past 6 to 5.
void KQTerrainEngineNode::limitFirstLOD(const Profile& profile)
{
    const unsigned asked = *_terrainOptions.firstLOD();
    unsigned firstLOD = asked;
    while (firstLOD > 0 && !fitsInMemory(profile, firstLOD))
        --firstLOD;
    if (firstLOD == asked)
        return;
    OE_WARN << kLogTag << "A first_lod of " << asked << " needs more than " << kMostRootKeys
            << " root keys; starting at level " << firstLOD << " instead\n";
    _terrainOptions.firstLOD() = firstLOD;
}

void KQTerrainEngineNode::dirtyTerrain()
{
    if (!_updateMapFrame)
        return;
    _tileModelFactory->clearCaches();
    // The tiles give up their resources before their root is dropped. The releaser is a child of
    // the engine, not of `_terrain`, so it outlives the old root. `_terrain` itself is a plain
    // pointer whose node the list of children owns, hence its replacement right after the removal.
    _liveTiles->releaseAll(*_releaser);
    removeChild(_terrain);
    _terrain = new TerrainNode;
    addChild(_terrain);

    reserveImageUnits();
    addRootTiles();
    updateState();
    TerrainEngineNode::dirtyTerrain();
}

void KQTerrainEngineNode::scaleHeights(float factor)
{
    // Relative to the present scale: from 1, calls with 2 and then 1.5 give 3.
    _terrainOptions.verticalScale() = *_terrainOptions.verticalScale() * factor;
    dirtyTerrain();
}

void KQTerrainEngineNode::addRootTiles()
{
    const auto keys = _updateMapFrame->getProfile()->getAllKeysAtLOD(*_terrainOptions.firstLOD());
    OE_INFO << kLogTag << "Creating " << keys.size() << " root keys..\n";

    const osg::ref_ptr<TilePagedLOD> root = new TilePagedLOD(_uid, _liveTiles, _releaser);
    root->setDistanceFactor(*_terrainOptions.minTileRangeFactor());
    _terrain->addChild(root);
    for (const TileKey& key : keys) {
        // It tells whether a layer failed, so that the roots are built again once it is back.
        const osg::ref_ptr<ProgressCallback> progress = new ProgressCallback;
        const osg::ref_ptr<osg::Node> node = getKeyNodeFactory().createNode(key, true, true, progress);
        if (!node) {
            OE_WARN << kLogTag << "Couldn't make tile for root key: " << key.str() << '\n';
            continue;
        }
        root->addChild(node);
        // The index comes from the number of children, not from the key's position, since a failed
        // key leaves no gap. The endless range shows a root at whatever distance, and the count
        // set below grows with each root so that the pager expires none.
        root->setRange(root->getNumChildren() - 1, 0.0f, FLT_MAX);
        root->setCenter(node->getBound().center());
        root->setNumChildrenThatCannotBeExpired(root->getNumChildren());
    }
}

bool KQTerrainEngineNode::isInScene() const
{
    // OSG changes the lists of parents under this lock.
    const OpenThreads::ScopedPointerLock<OpenThreads::Mutex> lock(getRefMutex());
    return getNumParents() > 0;
}

osg::ref_ptr<osg::Node> KQTerrainEngineNode::createNode(const TileKey& key, ProgressCallback* progress)
{
    if (!isInScene())
        return nullptr;
    OE_DEBUG << kLogTag << "Create node for \"" << key.str() << "\"\n";
    return getKeyNodeFactory().createNode(key, true, true, progress);
}

osg::ref_ptr<osg::Node> KQTerrainEngineNode::createStandaloneNode(const TileKey& key,
                                                                  ProgressCallback* progress)
{
    if (!isInScene())
        return nullptr;
    OE_DEBUG << kLogTag << "Create standalone node for \"" << key.str() << "\"\n";
    // The second flag is false here, unlike in createNode(), so the children come bare and page in
    // nothing further.
    return getKeyNodeFactory().createNode(key, true, false, progress);
}

osg::ref_ptr<osg::Node> KQTerrainEngineNode::createTile(const TileKey& key)
{
    const MapFrame frame(getMap());
    // Falls back to an ancestor's heights, and gives up only when no level up to the top has any.
    // The model gets no image layers and bypasses the key node factory.
    const auto elevation = bestElevationFor(key, frame, heightFieldSizeFor(*_terrainOptions.tileSize()));
    if (!elevation)
        return nullptr;
    const osg::ref_ptr<TileModel> model = new TileModel(key, frame.getRevision(), frame.getMapInfo());
    model->heightsRevision = frame.getHeightsRevision();
    model->elevationData = *elevation;
    return createCompiler()->compile(*model, frame);
}

KeyNodeFactory& KQTerrainEngineNode::getKeyNodeFactory()
{
    // A reference to the calling thread's own slot, so the assignment below fills it and later
    // calls on this thread reuse the factory and its compiler.
    osg::ref_ptr<KeyNodeFactory>& factory = _perThreadKeyNodeFactories.get();
    if (!factory)
        factory = new SingleKeyNodeFactory(getMap(), _tileModelFactory, createCompiler(), _liveTiles,
                                           _polytopeRegistry, _releaser, _terrainOptions, *this);
    return *factory;
}

osg::ref_ptr<TileModelCompiler> KQTerrainEngineNode::createCompiler() const
{
    // Heights that are interpolated on fixed diagonals have to be drawn on the same ones.
    const bool optimizeDiagonals = *getMap()->getMapOptions().elevationInterpolation() != INTERP_TRIANGULATE;
    // A negative unit is raised to 0 first, as the cast would turn -1 into 4294967295.
    return new TileModelCompiler(unsigned(std::max(_primaryUnit, 0)), optimizeDiagonals, _terrainOptions);
}

void KQTerrainEngineNode::invalidateRegion(const GeoExtent& extent, unsigned minLevel, unsigned maxLevel)
{
    if (!_updateMapFrame || !*_terrainOptions.incrementalUpdate())
        return;
    const std::vector<GeoExtent> parts = partsInMap(extent, getMap()->getSRS());
    // One part without a place rejects the whole region before any cache or tile is touched, so it
    // is never half invalidated.
    if (std::any_of(parts.begin(), parts.end(), [](const GeoExtent& part) { return !part.isValid(); })) {
        // Else the tiles would keep heights that the caller believes replaced.
        OE_WARN << kLogTag << "Ignored the region " << extent.xMin() << ", " << extent.yMin() << " to "
                << extent.xMax() << ", " << extent.yMax()
                << " to invalidate: it is not a valid extent in the map's reference system\n";
        return;
    }
    // The map's revision has not changed, so the caches would answer with the old heights.
    _tileModelFactory->clearCaches();
    for (const GeoExtent& part : parts)
        _liveTiles->setDirty(part, minLevel, maxLevel);
}

void KQTerrainEngineNode::setElevationModify(const ElevationModify* modifier, bool hide)
{
    // Set before the live tiles are visited, because applyToLiveTile() works from what the
    // registry holds.
    _polytopeRegistry->set(modifier, hide);
    applyElevationModify();
}

void KQTerrainEngineNode::applyElevationModify()
{
    for (const auto& [key, tile] : _liveTiles->copyTiles())
        _polytopeRegistry->applyToLiveTile(*tile);
}

void KQTerrainEngineNode::notifyExistingNodes(TerrainTileNodeCallback* callback)
{
    _liveTiles->run(NotifyExistingNodesOp{*callback});
}

void KQTerrainEngineNode::traverse(osg::NodeVisitor& visitor)
{
    // Recorded before the children are visited, so that during the cull the registry already has
    // this frame's number.
    if (visitor.getVisitorType() == osg::NodeVisitor::CULL_VISITOR && visitor.getFrameStamp())
        _liveTiles->setCullFrame(visitor.getFrameStamp()->getFrameNumber());
    const TraversalScope scope(this);
    TerrainEngineNode::traverse(visitor);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
