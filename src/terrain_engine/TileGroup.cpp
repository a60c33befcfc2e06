#include "terrain_engine/TileGroup.h"

#include "earth/core/Notify.h"
#include "terrain_engine/FileLocationCallback.h"
#include "terrain_engine/TileFileName.h"

#include <osgDB/Options>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

constexpr const char* kLogTag = "[TileGroup] ";
constexpr unsigned kTileCount = 4;

} // namespace

/// Has the pager load a group's new tiles: the pager serves only a paged node that is being culled.
class TileGroup::UpdateAgent : public osg::PagedLOD
{
public:
    /// It asks for nothing before the reference time `startsAt`, in seconds.
    UpdateAgent(TileGroup& group, double startsAt)
        : _tileGroup(&group),
          _mapRevision(group._liveTiles->getMapRevision()),
          _progress(new TilePagedLOD::MyProgressCallback(group._liveTiles))
    {
        setName(group.getName());
        setFileName(0, TileFileName::format(group._key, group._engineUID, kStandaloneTileExtension));
        setRange(0, 0.0f, FLT_MAX);
        setCenter(group.getBound().center());
        const osg::ref_ptr<osgDB::Options> options = _progress->createDatabaseOptions();
        options->setFileLocationCallback(new FileLocationCallback);
        setDatabaseOptions(options);
        _progress->restUntil(startsAt);
    }

    /// Whether its update was refused, but the map has changed since, so that another may succeed.
    bool isSpentAt(Revision mapRevision) const
    {
        return _perRangeDataList.empty() && mapRevision != _mapRevision;
    }

    /// Cull traversal, through its group's.
    void traverse(osg::NodeVisitor& visitor) override
    {
        const osg::FrameStamp* now = visitor.getFrameStamp();
        if (now)
            _progress->noteCullFrame(now->getFrameNumber()); // So that a load is given up out of view.
        if (!_progress->isResting(now))
            osg::PagedLOD::traverse(visitor);
    }

    bool addChild(osg::Node* node) override
    {
        if (!node) {
            OE_DEBUG << kLogTag << "Internal: UpdateAgent for " << getName() << "received a NULL add.\n";
        } else if (osg::ref_ptr<TileGroup> group; _tileGroup.lock(group)) {
            if (isNoBetter(*node, *group)) {
                _progress->postponeNextLoad(); // And then it asks again.
                return true;
            }
            _perRangeDataList.clear(); // So that it does not ask again.
            group->applyUpdate(*node);
        }
        return true;
    }

private:
    /// Tiles that still lack a failed layer add nothing to those in place, unless these are out of date.
    /// Keeping them saves the upload of four tiles at each try while a server is down.
    static bool isNoBetter(osg::Node& update, TileGroup& group)
    {
        auto* tiles = dynamic_cast<TileGroup*>(&update);
        return tiles && tiles->hasPartialTile() && !group.hasDirtyTile();
    }

    const osg::observer_ptr<TileGroup> _tileGroup;
    const Revision _mapRevision;
    const osg::ref_ptr<TilePagedLOD::MyProgressCallback> _progress;
};

TileGroup::TileGroup(const TileKey& key, UID engineUID, TileNodeRegistry* liveTiles,
                     ResourceReleaser* releaser)
    : _engineUID(engineUID), _key(key), _liveTiles(liveTiles), _releaser(releaser)
{
    setName(key.str());
}

TileGroup::~TileGroup() = default;

TileNode* TileGroup::getTileNode(unsigned index)
{
    if (auto* lod = dynamic_cast<TilePagedLOD*>(getChild(index)))
        return lod->getTile();
    return dynamic_cast<TileNode*>(getChild(index));
}

bool TileGroup::hasPartialTile()
{
    for (unsigned i = 0; i < getNumChildren(); ++i)
        if (const TileNode* tile = getTileNode(i); tile && tile->isPartial())
            return true;
    return false;
}

bool TileGroup::hasDirtyTile()
{
    for (unsigned i = 0; i < getNumChildren(); ++i)
        if (const TileNode* tile = getTileNode(i); tile && tile->isDirty())
            return true;
    return false;
}

void TileGroup::traverse(osg::NodeVisitor& visitor)
{
    if (visitor.getVisitorType() == osg::NodeVisitor::CULL_VISITOR)
        if (const osg::ref_ptr<UpdateAgent> agent = agentIfNeeded(visitor.getFrameStamp()))
            agent->accept(visitor);
    osg::Group::traverse(visitor);
}

bool TileGroup::isDueForUpdate()
{
    if (!hasDirtyTile() && !hasPartialTile())
        return false;
    // Tiles inherit from their parent what the layers lack at their level, so the parent goes first. Its
    // edge normals are its own.
    const osg::ref_ptr<TileNode> parent = _liveTiles->get(_key);
    return !parent || (!parent->hasStaleData() && !parent->isPartial());
}

osg::ref_ptr<TileGroup::UpdateAgent> TileGroup::agentIfNeeded(const osg::FrameStamp* now)
{
    const std::lock_guard lock(_updateAgentMutex);
    if (now && !_tilesSeenSince)
        _tilesSeenSince = now->getReferenceTime();
    if ((!_updateAgent || _updateAgent->isSpentAt(_liveTiles->getMapRevision())) && isDueForUpdate()) {
        // Tiles that lack a layer were built just after it failed, which is no time to try again.
        const double startsAt = hasPartialTile() && _tilesSeenSince
                                    ? *_tilesSeenSince + TilePagedLOD::MyProgressCallback::kSecondsBeforeRetry
                                    : -DBL_MAX;
        _updateAgent = new UpdateAgent(*this, startsAt);
    }
    return _updateAgent;
}

void TileGroup::applyUpdate(osg::Node& update)
{
    OE_DEBUG << kLogTag << "Update received for tile " << _key.str() << '\n';
    if (dynamic_cast<InvalidTileNode*>(&update)) {
        OE_WARN << kLogTag << "Invalid node received (" << _key.str() << ")\n";
        return;
    }
    if (const char* fault = faultOf(update)) {
        OE_WARN << kLogTag << fault << '\n';
        return;
    }
    for (unsigned i = 0; i < kTileCount; ++i)
        replaceTile(i, *static_cast<TileGroup&>(update).getTileNode(i));

    const std::lock_guard lock(_updateAgentMutex);
    _updateAgent = nullptr;
    _tilesSeenSince.reset();
}

const char* TileGroup::faultOf(osg::Node& update)
{
    auto* group = dynamic_cast<TileGroup*>(&update);
    if (!group)
        return "Internal error: update was not a TileGroup";
    if (group->getNumChildren() < kTileCount)
        return "Internal error: update did not have 4 children";
    for (unsigned i = 0; i < kTileCount; ++i) {
        if (!dynamic_cast<TileNode*>(group->getChild(i)))
            return "Internal error; update child was not a TileNode";
        if (i >= getNumChildren() || !getTileNode(i))
            return "Internal error; existing child was not a TilePagedLOD or a TileNode";
    }
    return nullptr;
}

void TileGroup::replaceTile(unsigned index, TileNode& tile)
{
    const osg::ref_ptr<TileNode> old = getTileNode(index);
    if (auto* lod = dynamic_cast<TilePagedLOD*>(getChild(index)))
        lod->setTile(&tile);
    else
        setChild(index, &tile);

    // The old tile is not live when this group has left the scene while its update was loading.
    if (_liveTiles->get(old->getKey()) == old) {
        _liveTiles->add(tile);
        _releaser->push(old.get());
    }
}

} // namespace osgEarth::Drivers::KQTerrainEngine
