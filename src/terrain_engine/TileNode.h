#pragma once

#include "earth/terrain/TerrainEngine.h"
#include "terrain_engine/TileModel.h"

#include <osg/MatrixTransform>

#include <atomic>

namespace osgEarth::Drivers::KQTerrainEngine {

/// One tile of the terrain: its geometry, placed in the world, and the data that it was made from.
/// It belongs to the pager thread that builds it until it is merged into the scene.
class TileNode : public osg::MatrixTransform, public TerrainTileNode
{
public:
    TileNode(const TileKey& key, const TileModel* model, const osg::Matrixd& matrix);

    const TileKey& getKey() const override { return _key; }
    const TileModel* getTileModel() const { return _model; }
    virtual bool isValid() const { return true; }

    /// The bounds of the surface, in the tile's own frame.
    const osg::BoundingBox& getCullBox() const { return _cullBox; }
    void setCullBox(const osg::BoundingBox& box) { _cullBox = box; }

    /// Whether it must be built again: its data are stale, or it can now shade its edges as its neighbours
    /// do. Any thread.
    bool isDirty() const { return hasStaleData() || _edgesToRedo; }
    /// Whether its data no longer stand for the map: it is out of date, or of another revision than the map.
    bool hasStaleData() const { return _model && (_outOfDate || _model->revision != _mapRevision); }
    /// A region of the map was invalidated under it: none of its data stands for the map as it is.
    bool isOutOfDate() const { return _outOfDate; }
    void setOutOfDate() { _outOfDate = true; }
    void setMapRevision(Revision revision) { _mapRevision = revision; }

    /// Whether its heights are as new as those that a model was made from, so that the model may take them
    /// for its edges. A change of the map that leaves the heights alone leaves them current; an invalidated
    /// region does not, whenever the build that read them began.
    bool hasHeightsAsNewAs(const TileModel& model) const;
    /// Its model left out the heights of a neighbour whose parent has been built again since, as new as its
    /// own: built again, it shades that edge as the neighbour does. Its data stay current.
    void setEdgesToRedo() { _edgesToRedo = true; }

    /// Whether it was built while a layer failed for a reason that may pass, such as a server that is down,
    /// or from a parent that was: it then lacks data that exists, and its TileGroup builds it again.
    bool isPartial() const { return _partial; }
    /// Pager thread, before the tile enters the scene.
    void setPartial() { _partial = true; }

    /// The revision of the TilePolytopeRegistry that judged it last.
    Revision getModifierRevision() const { return _modifierRevision; }
    void setModifierRevision(Revision revision) { _modifierRevision = revision; }

    osg::Texture* getNormalTexture() const { return _model ? _model->normalTexture.get() : nullptr; }
    const osg::RefMatrixf* getNormalTexMatrix() const { return _normalTexMat; }

    /// Copies the adjoining edge of the east or south neighbour's normal map, so that no seam shows.
    /// Update traversal: a tile's drawables are dynamic, so the draw thread is done with them by then.
    void notifyOfArrival(const TileNode& that);

    void accept(osg::NodeVisitor& visitor) override;
    osg::BoundingSphere computeBound() const override;
    void traverse(osg::NodeVisitor& visitor) override;
    void resizeGLObjectBuffers(unsigned maxSize) override;
    void releaseGLObjects(osg::State* state) const override;

protected:
    ~TileNode() override = default;

private:
    /// Whether a cull finds the geometry outside the view.
    bool isOutOfView(osg::NodeVisitor& visitor) const;
    void bindElevationTexture();
    void bindNormalTexture();
    /// Null when there is no obstacle.
    const char* obstacleToCopyingNormals(const TileNode& that) const;

    const TileKey _key;
    const osg::ref_ptr<const TileModel> _model;
    std::atomic<Revision> _mapRevision{kNoRevision};
    std::atomic<bool> _outOfDate{false};
    std::atomic<bool> _edgesToRedo{false};
    bool _partial = false;
    Revision _modifierRevision = kNoRevision;
    osg::ref_ptr<osg::RefMatrixf> _normalTexMat;
    osg::BoundingBox _cullBox;
    /// The box of the geometry, skirts included, in the tile's own frame; empty unless the tile holds a
    /// single Geode. It is kept with the bound, so that a tile out of view is dropped without reaching into
    /// its geometry.
    mutable osg::BoundingBox _drawnBox;
};

/// The answer for a key that has nothing to add to its parent.
class InvalidTileNode : public TileNode
{
public:
    explicit InvalidTileNode(const TileKey& key) : TileNode(key, nullptr, osg::Matrixd()) {}

    bool isValid() const override { return false; }

protected:
    ~InvalidTileNode() override = default;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
