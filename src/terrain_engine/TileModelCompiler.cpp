/*
 * Turns a tile model into a scene node. The working state of a compile sits in one CompileData,
 * local to the call, which the stages fill in turn before the finished meshes go into a geode
 * under a new TileNode. The culling box, kd-trees and debug nodes are then added, in an order that
 * keeps the debug nodes out of the first two.
 */
#include "terrain_engine/TileModelCompiler.h"

#include "earth/core/NodeUtils.h"
#include "terrain_engine/CompileData.h"

#include <osg/ComputeBoundsVisitor>
#include <osg/KdTree>
#include <osgDB/Registry>

#include <cstdlib>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

// Floats near the earth's radius, about 6,378,000 metres, are half a metre apart; coordinates
// relative to the tile's centre are far finer.
osg::Matrixd frameAtCentreOf(const GeoExtent& extent)
{
    osg::Matrixd localToWorld;
    extent.getCentroid().createLocalToWorld(localToWorld);
    return localToWorld;
}

osg::ref_ptr<GeoLocator> withoutEarthCentring(GeoLocator& locator)
{
    if (locator.getCoordinateSystemType() == osgTerrain::Locator::GEOCENTRIC)
        return locator.getGeographicFromGeocentric();
    return &locator;
}

// The box is in the coordinates of the node that the walk starts from, and is invalid if there is
// nothing to draw below it.
osg::BoundingBox boundsOf(osg::Node& node)
{
    osg::ComputeBoundsVisitor bounds;
    node.accept(bounds);
    return bounds.getBoundingBox();
}

void buildKdTreesIfWanted(osg::Node& node)
{
    osgDB::Registry& registry = *osgDB::Registry::instance();
    if (registry.getBuildKdTreesHint() != osgDB::Options::BUILD_KDTREES || !registry.getKdTreeBuilder())
        return;
    // The registry's builder is a prototype shared by the process, so each call walks the tile
    // with a copy of its own.
    const osg::ref_ptr<osg::KdTreeBuilder> builder = registry.getKdTreeBuilder()->clone();
    node.accept(*builder);
}

} // namespace

// toLocal is computed from the member toWorld, which must therefore be declared before it.
CompileData::CompileData(const TileModel& model, const MapFrame& frame, const KQTerrainEngineOptions& options,
                         unsigned imageUnit)
    : model(model),
      parent(model.getParentTileModel()),
      frame(frame),
      options(options),
      imageUnit(imageUnit),
      toWorld(frameAtCentreOf(model.tileKey.getExtent())),
      toLocal(osg::Matrixd::inverse(toWorld)),
      unitLocator(withoutEarthCentring(*model.tileLocator))
{}

// The variable turns debugging on by being set, whatever its value, and is read only here.
TileModelCompiler::TileModelCompiler(unsigned imageUnit, bool optimizeDiagonals,
                                     const KQTerrainEngineOptions& options)
    : _imageUnit(imageUnit),
      _optimizeDiagonals(optimizeDiagonals),
      _options(options),
      _debug(*options.debug() || std::getenv("OSGEARTH_MP_DEBUG"))
{}

osg::ref_ptr<TileNode> TileModelCompiler::compile(const TileModel& model, const MapFrame& frame) const
{
    CompileData d(model, frame, _options, _imageUnit);
    prepareGrid(d);
    collectMasks(d);
    prepareLayerCoords(d);
    buildSurfaceVertices(d, _debug);
    triangulateSurface(d, _optimizeDiagonals);
    buildSkirts(d);
    triangulateMasks(d);

    const osg::ref_ptr<osg::Geode> surfaceGeode = new osg::Geode;
    for (const TileMesh* mesh : {&d.stitch, &d.surface}) {
        // A mesh may have come out empty. If both did, the tile is still returned, with an empty
        // geode.
        if (mesh->geometry && !mesh->positions->empty()) {
            attachLayers(d, *mesh);
            surfaceGeode->addDrawable(mesh->geometry);
        }
    }

    osg::ref_ptr<TileNode> tile = new TileNode(model.tileKey, &model, d.toWorld);
    tile->addChild(surfaceGeode);
    tile->setCullBox(boundsOf(*surfaceGeode));
    buildKdTreesIfWanted(*tile);
    // Comes after the culling box and the kd-trees, so that the debug bounds count in neither.
    if (_debug) {
        GeometryValidator validator;
        tile->accept(validator);
        tile->addChild(makeDebugBoundsNode(model.tileKey, tile->getCullBox()));
    }

    // This holds the next frame back until the tile is drawn, so that its layers may change between frames.
    SetDataVarianceVisitor makeDynamic(osg::Object::DYNAMIC);
    tile->accept(makeDynamic);
    return tile;
}

} // namespace osgEarth::Drivers::KQTerrainEngine
