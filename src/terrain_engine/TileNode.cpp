/*
 * Holds one terrain tile in the scene and keeps the edges of its normal map in step with its
 * neighbours. The constructor binds the model's elevation and normal textures, each with a matrix
 * that leads from the tile's unit square to the matching part of the texture. Once the tile is
 * live, the registry has it take the eastern neighbour's edge and then the southern one's, written
 * straight into its normal image. In a cull, accept() tests a box that computeBound() stores as a
 * side effect, so the bound must be fetched before the box is read.
 */
#include "terrain_engine/TileNode.h"

#include "earth/core/Notify.h"
#include "earth/geo/ImageUtils.h"
#include "terrain_engine/BoxCulling.h"

#include <osg/Geode>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

constexpr const char* kLogTag = "[TileNode] ";

/// Maps the unit square onto the centres of the first and last texels, which sample the tile's very edges.
osg::Matrixf unitToTexelCentres(int texels)
{
    // With 4 texels the scale is 0.75 and the shift 0.125, so 0 lands on 0.125 and 1 on 0.875, the
    // centres of texels 0 and 3.
    const auto n = float(texels);
    return osg::Matrixf::scale((n - 1) / n, (n - 1) / n, 1) * osg::Matrixf::translate(0.5f / n, 0.5f / n, 0);
}

} // namespace

TileNode::TileNode(const TileKey& key, const TileModel* model, const osg::Matrixd& matrix)
    : osg::MatrixTransform(matrix), _key(key), _model(model)
{
    setName(key.str());
    // Without a model, as in an InvalidTileNode, the tile binds nothing and never counts as stale.
    if (!model)
        return;
    _mapRevision = model->revision;
    // OSG's update traversal passes over nodes whose count is zero, so without this the model
    // would not get its update from traverse().
    if (model->requiresUpdateTraverse())
        setNumChildrenRequiringUpdateTraversal(1);
    bindElevationTexture();
    bindNormalTexture();
}

void TileNode::bindElevationTexture()
{
    const GeoLocator* locator = _model->elevationData.locator;
    if (!_model->elevationTexture || !locator || _model->elevationUnit == kNoImageUnit)
        return;
    const osg::Matrixf matrix = locator->createScaleBiasMatrix(_key.getExtent());
    getOrCreateStateSet()->setTextureAttribute(unsigned(_model->elevationUnit), _model->elevationTexture);
    getStateSet()->addUniform(new osg::Uniform("oe_terrain_tex_matrix", matrix));
}

void TileNode::bindNormalTexture()
{
    const TileModel::NormalData& normals = _model->normalData;
    if (!_model->normalTexture || !normals.locator || normals.unit == kNoImageUnit)
        return;
    // OSG multiplies row vectors, so the left factor applies first: the locator finds the tile's
    // part of the map, then the result is squeezed onto the texel centres.
    const osg::Matrixf matrix = osg::Matrixf(normals.locator->createScaleBiasMatrix(_key.getExtent())) *
                                unitToTexelCentres(_model->normalTexture->getImage(0)->s());
    // Kept besides the uniform because obstacleToCopyingNormals() takes a null matrix to mean that
    // the map was never bound.
    _normalTexMat = new osg::RefMatrixf(matrix);
    getOrCreateStateSet()->setTextureAttribute(unsigned(normals.unit), _model->normalTexture);
    getStateSet()->addUniform(new osg::Uniform("oe_tile_normalTexMatrix", matrix));
}

bool TileNode::hasHeightsAsNewAs(const TileModel& model) const
{
    // Out of date, it stands for no revision of the heights: the invalidation may have changed them.
    return _model && _model->elevationData.hf && !_outOfDate &&
           _model->heightsRevision >= model.heightsRevision;
}

// The order of the tests matters: a normal texture implies a model, so the last test can read both
// models, and sizes are compared only once both images are known to exist.
const char* TileNode::obstacleToCopyingNormals(const TileNode& that) const
{
    if (!getNormalTexture() || !that.getNormalTexture())
        return "null normal texture";
    if (!getNormalTexMatrix() || !that.getNormalTexMatrix())
        return "null texmat";
    const osg::Image* mine = getNormalTexture()->getImage(0);
    const osg::Image* theirs = that.getNormalTexture()->getImage(0);
    if (!mine || !theirs)
        return "null image";
    if (mine->s() != theirs->s() || mine->t() != theirs->t())
        return "mismatched sizes";
    // A fallback map is an ancestor's, whose edges lie elsewhere.
    if (_model->normalData.fallbackData || that._model->normalData.fallbackData)
        return "fallback data";
    return nullptr;
}

void TileNode::notifyOfArrival(const TileNode& that)
{
    OE_DEBUG << kLogTag << _key.str() << " was waiting on " << that._key.str() << " and it arrived.\n";
    if (const char* obstacle = obstacleToCopyingNormals(that)) {
        OE_DEBUG << kLogTag << "bailed on " << _key.str() << " - " << obstacle << '\n';
        return;
    }

    osg::Image* image = getNormalTexture()->getImage(0);
    const ImageUtils::PixelReader read(that.getNormalTexture()->getImage(0)), own(image);
    const ImageUtils::PixelWriter write(image);
    const int east = image->s() - 1, north = image->t() - 1;
    bool changed = false;
    const auto take = [&](int fromS, int fromT, int toS, int toT) {
        const osg::Vec4 texel = read(fromS, fromT);
        if (texel != own(toS, toT)) {
            write(texel, toS, toT);
            changed = true;
        }
    };
    // The neighbour's westernmost column becomes this tile's easternmost: in a map 32 texels wide,
    // its column 0 goes to column 31 here.
    if (that._key == _key.createNeighborKey(1, 0)) {
        for (int t = 0; t <= north; ++t)
            take(0, t, east, t);
    } else if (that._key == _key.createNeighborKey(0, 1)) {
        // Row 0 is the southern edge, so the neighbour's top row lands there. It also overwrites
        // the south-eastern corner, which is why the southern neighbour must come after the
        // eastern one.
        for (int s = 0; s <= east; ++s)
            take(s, north, s, 0);
    } else {
        OE_INFO << kLogTag << "Unhandled notify\n";
        return;
    }
    // Taken again, as a neighbour arrives, an edge is mostly the same, and costs no upload.
    if (changed)
        image->dirty();
}

void TileNode::accept(osg::NodeVisitor& visitor)
{
    if (!isOutOfView(visitor))
        osg::MatrixTransform::accept(visitor);
}

bool TileNode::isOutOfView(osg::NodeVisitor& visitor) const
{
    // A tile is flat, so its bounding sphere is often in view when it is not.
    if (visitor.getVisitorType() != osg::NodeVisitor::CULL_VISITOR || !isCullingActive())
        return false;
    getBound(); // Brings the box up to date.
    // The visitor has not entered this transform yet, so the box needs the tile's matrix to reach
    // the frame that the visitor is in.
    return isBoxCulled(visitor, _drawnBox, getMatrix());
}

// OSG calls this only when the bound is out of date, so the box is renewed exactly when the sphere
// is.
osg::BoundingSphere TileNode::computeBound() const
{
    const osg::Geode* surface = getNumChildren() == 1 ? getChild(0)->asGeode() : nullptr;
    _drawnBox = surface ? surface->getBoundingBox() : osg::BoundingBox();
    return osg::MatrixTransform::computeBound();
}

void TileNode::traverse(osg::NodeVisitor& visitor)
{
    if (_model && visitor.getVisitorType() == osg::NodeVisitor::UPDATE_VISITOR)
        _model->updateTraverse(visitor);
    osg::MatrixTransform::traverse(visitor);
}

void TileNode::resizeGLObjectBuffers(unsigned maxSize)
{
    // The base class reaches only the node's state and children; the model is neither, so it is
    // told separately.
    osg::MatrixTransform::resizeGLObjectBuffers(maxSize);
    if (_model)
        _model->resizeGLObjectBuffers(maxSize);
}

void TileNode::releaseGLObjects(osg::State* state) const
{
    osg::MatrixTransform::releaseGLObjects(state);
    if (_model)
        _model->releaseGLObjects(state);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
