#include "terrain_engine/TilePagedLOD.h"

#include "terrain_engine/BoxCulling.h"
#include "terrain_engine/KQTerrainEngineNode.h"
#include "terrain_engine/TileGroup.h"

#include <osg/CullStack>
#include <osgDB/Options>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

constexpr int kFramesUnseenBeforeCancel = 2;

/// Brings the registry up to date with the tiles of a graph, hidden ones too.
class LiveTileVisitor : public osg::NodeVisitor
{
public:
    explicit LiveTileVisitor(TileNodeRegistry& liveTiles)
        : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), _liveTiles(liveTiles)
    {
        setNodeMaskOverride(~0u);
    }

    using osg::NodeVisitor::apply;
    void apply(osg::Node& node) override
    {
        if (auto* tile = dynamic_cast<TileNode*>(&node))
            visit(*tile, _liveTiles);
        else
            traverse(node);
    }

private:
    virtual void visit(TileNode& tile, TileNodeRegistry& liveTiles) = 0;

    TileNodeRegistry& _liveTiles;
};

struct ArrivalRegistrar : LiveTileVisitor
{
    using LiveTileVisitor::LiveTileVisitor;

    void visit(TileNode& tile, TileNodeRegistry& liveTiles) override { liveTiles.add(tile); }
};

struct ExpirationCollector : LiveTileVisitor
{
    using LiveTileVisitor::LiveTileVisitor;

    /// A tile that is not live has never been drawn, or has been released already.
    void visit(TileNode& tile, TileNodeRegistry& liveTiles) override
    {
        if (liveTiles.remove(tile))
            tiles.emplace_back(&tile);
    }

    ResourceReleaser::ObjectList tiles;
};

/// The pager reports each load that finds nothing as an error, but cancelled ones are a matter of course.
struct QuietRead : osgDB::ReadFileCallback
{
    using Result = osgDB::ReaderWriter::ReadResult;

    Result readNode(const std::string& fileName, const osgDB::Options* options) override
    {
        const Result result = osgDB::ReadFileCallback::readNode(fileName, options);
        return result.notFound() ? Result(Result::FILE_LOADED) : result;
    }
};

bool isCull(const osg::NodeVisitor& visitor)
{
    return visitor.getVisitorType() == osg::NodeVisitor::CULL_VISITOR;
}

/// A group of tiles that a cull may pass straight through to its children, which test their own bounds. It
/// has no state, callback or transform of its own, and lies wholly within the paged node that holds it, which
/// has just been tested. That saves a frustum test and its bookkeeping at each level of the quadtree.
bool isPlainGroup(const osg::Node& node)
{
    return (typeid(node) == typeid(osg::Group) || typeid(node) == typeid(TileGroup)) && !node.getStateSet() &&
           !node.getCullCallback();
}

} // namespace

osg::ref_ptr<osgDB::Options> TilePagedLOD::MyProgressCallback::createDatabaseOptions()
{
    osg::ref_ptr<osgDB::Options> options = Registry::cloneOrCreateOptions();
    options->setUserData(this);
    options->setReadFileCallback(new QuietRead);
    return options;
}

bool TilePagedLOD::MyProgressCallback::isResting(const osg::FrameStamp* now)
{
    if (!now)
        return false;
    if (_failed.exchange(false))
        _restsUntil = now->getReferenceTime() + kSecondsBeforeRetry;
    return now->getReferenceTime() < _restsUntil;
}

void TilePagedLOD::MyProgressCallback::beginLoad()
{
    reset();
    stats().clear(); // Those of an earlier load would be added to this one's.
}

bool TilePagedLOD::MyProgressCallback::isCanceled()
{
    // The terrain's frame is read first: a cull that comes in between can then only make the gap smaller.
    const unsigned terrainFrame = _liveTiles->getCullFrame();
    const unsigned ownFrame = _lastCullFrame;
    if (!ProgressCallback::isCanceled() && ownFrame != 0 &&
        int(terrainFrame - ownFrame) > kFramesUnseenBeforeCancel) {
        cancel();
        stats().clear();
    }
    return ProgressCallback::isCanceled();
}

TilePagedLOD::TilePagedLOD(UID engineUID, TileNodeRegistry* liveTiles, ResourceReleaser* releaser)
    : _liveTiles(liveTiles),
      _releaser(releaser),
      _engineUID(engineUID),
      // Without a registry there is no terrain frame to tell how long the node has gone unseen.
      _progress(liveTiles ? new MyProgressCallback(liveTiles) : nullptr)
{
    if (_progress)
        ensureDatabaseOptions();
}

TilePagedLOD::~TilePagedLOD()
{
    // The draw thread may free the tiles' GL objects and let go of them while this runs on a pager thread.
    // Taking the last references here, rather than in OSG's group destructor, keeps that hand-over where the
    // thread sanitizer sees it: the reference counts that OSG's own code changes are hidden from it.
    const osg::NodeList children = _children;
    for (const osg::ref_ptr<osg::Node>& child : children)
        releaseTiles(*child);
    osg::PagedLOD::removeChildren(0, getNumChildren());
}

TileNode* TilePagedLOD::getTile()
{
    return _children.empty() ? nullptr : dynamic_cast<TileNode*>(getChild(kTile));
}

void TilePagedLOD::setTile(TileNode* tile)
{
    if (tile->getCullCallback()) {
        setCullCallback(tile->getCullCallback());
        tile->setCullCallback(nullptr);
    }
    setChild(kTile, tile);
    setChildCullBox(kSubTiles, tile->getCullBox(), tile->getMatrix());
    resumeRefining();
}

void TilePagedLOD::setChildCullBox(unsigned child, const osg::BoundingBox& box, const osg::Matrixd& matrix)
{
    if (child >= _childCullBoxes.size())
        _childCullBoxes.resize(child + 1);
    _childCullBoxes[child] = {box, matrix};
}

osgDB::Options* TilePagedLOD::ensureDatabaseOptions()
{
    if (!getDatabaseOptions())
        setDatabaseOptions(_progress ? _progress->createDatabaseOptions() : Registry::cloneOrCreateOptions());
    return dynamic_cast<osgDB::Options*>(getDatabaseOptions());
}

void TilePagedLOD::accept(osg::NodeVisitor& visitor)
{
    osg::CullStack* view =
        isCull(visitor) && !getStateSet() && !getCullCallback() ? visitor.asCullStack() : nullptr;
    if (view)
        acceptCull(visitor, *view);
    else
        osg::PagedLOD::accept(visitor);
}

void TilePagedLOD::acceptCull(osg::NodeVisitor& visitor, osg::CullStack& view)
{
    if (!visitor.validNodeMask(*this) || view.isCulled(*this))
        return;
    visitor.pushOntoNodePath(this);
    view.pushCurrentMask();
    traverse(visitor);
    view.popCurrentMask();
    visitor.popFromNodePath();
}

void TilePagedLOD::traverse(osg::NodeVisitor& visitor)
{
    if (isCull(visitor)) {
        // A node beyond the horizon counts as unseen, as one outside the view does.
        if (isBeyondHorizon(visitor))
            return;
        if (const osg::FrameStamp* now = visitor.getFrameStamp()) {
            setFrameNumberOfLastTraversal(now->getFrameNumber());
            if (_progress)
                _progress->noteCullFrame(now->getFrameNumber());
        }
    }

    if (visitor.getTraversalMode() == osg::NodeVisitor::TRAVERSE_ALL_CHILDREN)
        osg::Group::traverse(visitor); // NOLINT(bugprone-parent-virtual-call): whatever their ranges
    else if (visitor.getTraversalMode() == osg::NodeVisitor::TRAVERSE_ACTIVE_CHILDREN)
        if (const std::optional<float> range = computeRange(visitor))
            traverseActiveChildren(visitor, *range);
}

bool TilePagedLOD::isBeyondHorizon(const osg::NodeVisitor& visitor) const
{
    const osg::CullStack* view = visitor.asCullStack();
    return _clusterCullingCone && view && (view->getCullingMode() & osg::CullSettings::CLUSTER_CULLING) &&
           _clusterCullingCone->hides(view->getViewPointLocal());
}

void TilePagedLOD::traverseActiveChildren(osg::NodeVisitor& visitor, float range)
{
    const unsigned loaded = getNumChildren();
    bool visitedFinest = false;
    bool needsLoad = false;
    for (unsigned i = 0; i < _rangeList.size(); ++i) {
        if (!(getMinRange(i) <= range && range < getMaxRange(i)))
            continue;
        if (i < loaded)
            visitChild(i, visitor);
        visitedFinest |= i + 1 == loaded;
        needsLoad |= i >= loaded;
    }
    if (!needsLoad)
        return;
    if (loaded > 0 && !visitedFinest)
        visitChild(loaded - 1, visitor);
    requestChild(loaded, visitor, range);
}

std::optional<float> TilePagedLOD::computeRange(osg::NodeVisitor& visitor)
{
    // This runs for every tile of every frame, where the locks of a look-up would be a seventh of the cull.
    if (const KQTerrainEngineNode* engine = KQTerrainEngineNode::getEngineInTraversal(_engineUID))
        return computeRange(visitor, engine->getComputeRangeCallback());
    if (const auto engine = KQTerrainEngineNode::getEngineByUID(_engineUID))
        return computeRange(visitor, engine->getComputeRangeCallback());
    return std::nullopt;
}

float TilePagedLOD::computeRange(osg::NodeVisitor& visitor, ComputeRangeCallback* callback)
{
    if (callback)
        if (const float range = (*callback)(this, visitor); range >= 0.0f)
            return range;

    if (_rangeMode == DISTANCE_FROM_EYE_POINT)
        return float(visitor.getDistanceToViewPoint(getCenter(), true) / _distanceFactor);

    if (const osg::CullStack* view = visitor.asCullStack(); view && view->getLODScale() > 0.0f)
        return view->clampedPixelSize(getBound()) / view->getLODScale();

    // Without a view, the finest level is the one that counts.
    float range = -1.0f;
    for (const MinMaxPair& limits : _rangeList)
        range = std::max(range, limits.first);
    return range;
}

void TilePagedLOD::visitChild(unsigned child, osg::NodeVisitor& visitor)
{
    if (isCull(visitor)) {
        const osg::FrameStamp* now = visitor.getFrameStamp();
        _perRangeDataList[child]._timeStamp = now ? now->getReferenceTime() : 0.0;
        _perRangeDataList[child]._frameNumber = now ? now->getFrameNumber() : 0;
    }
    osg::Node& node = *_children[child];
    if (child == kSubTiles && isCull(visitor) && isPlainGroup(node)) {
        if (visitor.validNodeMask(node))
            node.traverse(visitor);
    } else {
        node.accept(visitor);
    }
}

bool TilePagedLOD::isOutOfView(unsigned child, osg::NodeVisitor& visitor) const
{
    return child < _childCullBoxes.size() &&
           isBoxCulled(visitor, _childCullBoxes[child].box, _childCullBoxes[child].matrix);
}

void TilePagedLOD::requestChild(unsigned child, osg::NodeVisitor& visitor, float range)
{
    osg::NodeVisitor::DatabaseRequestHandler* pager = visitor.getDatabaseRequestHandler();
    if (_disableExternalChildrenPaging || !pager || child >= _perRangeDataList.size() ||
        (_progress && _progress->isResting(visitor.getFrameStamp())) || isOutOfView(child, visitor))
        return;

    PerRangeData& record = _perRangeDataList[child];
    const float nearness = (getMaxRange(child) - range) / (getMaxRange(child) - getMinRange(child));
    const float urgency = _rangeMode == PIXEL_SIZE_ON_SCREEN ? -nearness : nearness;
    pager->requestNodeFile(_databasePath + record._filename, visitor.getNodePath(),
                           record._priorityOffset + urgency * record._priorityScale, visitor.getFrameStamp(),
                           record._databaseRequest, _databaseOptions);
}

bool TilePagedLOD::addChild(osg::Node* node)
{
    if (!node)
        return false;
    const auto* tile = dynamic_cast<TileNode*>(node);
    if (tile && !tile->isValid()) {
        stopRefining();
        return true;
    }
    // A node gets its own tile while it is being built; that one enters the scene along with the node.
    if (!tile && _liveTiles && isInLiveTerrain()) {
        ArrivalRegistrar registrar(*_liveTiles);
        node->accept(registrar);
    }
    return osg::PagedLOD::addChild(node);
}

/// False for a node that has expired, or whose terrain has been rebuilt, while its sub-tiles were loading.
bool TilePagedLOD::isInLiveTerrain()
{
    const TileNode* tile = getTile();
    return !tile || _liveTiles->get(tile->getKey()) == tile;
}

void TilePagedLOD::stopRefining()
{
    _stoppedRefinement = {getFileName(kSubTiles), getRangeList()};
    setFileName(kSubTiles, {});
    setRange(kSubTiles, 0.0f, 0.0f);
    setRange(kTile, 0.0f, FLT_MAX);
}

void TilePagedLOD::resumeRefining()
{
    if (const std::optional<Refinement> stopped = std::exchange(_stoppedRefinement, std::nullopt)) {
        setFileName(kSubTiles, stopped->fileName);
        setRangeList(stopped->ranges);
    }
}

bool TilePagedLOD::removeExpiredChildren(double expiryTime, unsigned expiryFrame, osg::NodeList& removed)
{
    if (getNumChildren() <= _numChildrenThatCannotBeExpired)
        return false;
    const unsigned last = getNumChildren() - 1;
    const PerRangeData& record = _perRangeDataList[last];
    if (record._filename.empty() || expiryTime <= record._timeStamp + record._minExpiryTime ||
        expiryFrame <= std::uint64_t(record._frameNumber) + record._minExpiryFrames)
        return false;

    removed.push_back(_children[last]);
    releaseTiles(*_children[last]);
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the range and the file name stay, for the next request
    return osg::Group::removeChildren(last, 1);
}

void TilePagedLOD::releaseTiles(osg::Node& graph)
{
    if (!_liveTiles)
        return; // It knows of no tile that would be live.
    ExpirationCollector collector(*_liveTiles);
    graph.accept(collector);
    _releaser->push(collector.tiles);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
