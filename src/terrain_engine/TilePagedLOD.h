#pragma once

#include "earth/geo/HeightFieldUtils.h"
#include "terrain_engine/TileNodeRegistry.h"

#include <osg/PagedLOD>

#include <optional>

namespace osg {
class CullStack;
}

namespace osgEarth {
class ComputeRangeCallback;
}

namespace osgEarth::Drivers::KQTerrainEngine {

/// Child 0 is a tile, and child 1 the group of its four sub-tiles, which is paged in as the camera nears.
/// The engine's root tiles hang under one too. It keeps the registry of live tiles up to date.
class TilePagedLOD : public osg::PagedLOD
{
public:
    static constexpr unsigned kTile = 0;
    static constexpr unsigned kSubTiles = 1;

    /// Goes along with each load that one node requests, of which one runs at a time.
    class MyProgressCallback : public ProgressCallback
    {
    public:
        /// How long a load that failed for a reason that may pass waits before it is tried again.
        static constexpr double kSecondsBeforeRetry = 3.0;

        explicit MyProgressCallback(const TileNodeRegistry* liveTiles) : _liveTiles(liveTiles) {}

        /// The options for the node's requests, which carry this along.
        osg::ref_ptr<osgDB::Options> createDatabaseOptions();

        /// Cull thread: the node is still wanted.
        void noteCullFrame(unsigned frame) { _lastCullFrame.store(frame, std::memory_order_relaxed); }
        /// Cull thread: whether the last load failed so recently that another is not worth asking for.
        bool isResting(const osg::FrameStamp* now);
        /// Cull thread: no load is asked for before this reference time, in seconds.
        void restUntil(double referenceTime) { _restsUntil = referenceTime; }

        /// Pager thread. Only this takes a cancellation back, so that a load stays cancelled to its end.
        void beginLoad();
        /// Pager thread: the load failed, for a reason that may pass.
        void postponeNextLoad() { _failed = true; }
        /// Gives the load up once the terrain has been culled for a few frames without the node.
        bool isCanceled() override;

    protected:
        ~MyProgressCallback() override = default;

    private:
        const osg::ref_ptr<const TileNodeRegistry> _liveTiles;
        std::atomic<unsigned> _lastCullFrame{0}; ///< 0 when it has not been culled.
        std::atomic<bool> _failed{false};
        std::atomic<double> _restsUntil{-DBL_MAX};
    };

    /// Without a registry of live tiles, it registers no tile, releases none, and gives no load up unseen.
    TilePagedLOD(UID engineUID, TileNodeRegistry* liveTiles, ResourceReleaser* releaser);

    /// Null when there is no child, and for the root.
    TileNode* getTile();
    /// Swaps in a tile that was built again. If refinement had ended, it is tried anew: the map has changed.
    void setTile(TileNode* tile);

    /// The distance from the eye is divided by it.
    void setDistanceFactor(double factor) { _distanceFactor = factor; }
    /// A cull sees nothing below the node from inside the cone, while the cull settings ask for cluster
    /// culling. The node must lie in the globe's own frame.
    void setClusterCullingCone(const HeightFieldUtils::ClusterCullingCone& cone)
    {
        _clusterCullingCone = cone;
    }
    /// The child is requested only while the box, placed by the matrix, is in view.
    void setChildCullBox(unsigned child, const osg::BoundingBox& box, const osg::Matrixd& matrix);
    osgDB::Options* ensureDatabaseOptions();

    /// A cull takes the shortest way to traverse(): it does here what the cull visitor does with any LOD that
    /// has neither state nor a cull callback, without the three virtual calls that it takes to reach it.
    void accept(osg::NodeVisitor& visitor) override;
    void traverse(osg::NodeVisitor& visitor) override;

    /// Registers the tiles that enter the scene with the node. An InvalidTileNode ends refinement instead.
    /// The overloads that take a range bypass this, so they stay hidden.
    bool addChild(osg::Node* node) override;
    bool removeExpiredChildren(double expiryTime, unsigned expiryFrame, osg::NodeList& removed) override;

protected:
    ~TilePagedLOD() override;

private:
    struct CullBox
    {
        osg::BoundingBox box;
        osg::Matrixd matrix;
    };

    struct Refinement
    {
        std::string fileName;
        RangeList ranges;
    };

    void acceptCull(osg::NodeVisitor& visitor, osg::CullStack& view);
    bool isBeyondHorizon(const osg::NodeVisitor& visitor) const;
    void traverseActiveChildren(osg::NodeVisitor& visitor, float range);
    /// Empty when the engine is gone.
    std::optional<float> computeRange(osg::NodeVisitor& visitor);
    float computeRange(osg::NodeVisitor& visitor, ComputeRangeCallback* callback);
    void visitChild(unsigned child, osg::NodeVisitor& visitor);
    bool isOutOfView(unsigned child, osg::NodeVisitor& visitor) const;
    void requestChild(unsigned child, osg::NodeVisitor& visitor, float range);

    bool isInLiveTerrain();
    void stopRefining();
    void resumeRefining();
    void releaseTiles(osg::Node& graph);

    const osg::ref_ptr<TileNodeRegistry> _liveTiles;
    const osg::ref_ptr<ResourceReleaser> _releaser;
    const UID _engineUID;
    std::vector<CullBox> _childCullBoxes;
    double _distanceFactor = 1.0;
    std::optional<HeightFieldUtils::ClusterCullingCone> _clusterCullingCone;
    std::optional<Refinement> _stoppedRefinement;
    const osg::ref_ptr<MyProgressCallback> _progress; ///< Null without a registry.
};

} // namespace osgEarth::Drivers::KQTerrainEngine
