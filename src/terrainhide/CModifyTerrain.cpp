/*
 * Turns a centre and a radius into a terrain modifier and installs it in the map's engine to hide
 * the tiles that meet the circle; Reset() installs one that meets every tile, to show them. The
 * installed modifier is the only state kept between calls: HideRadiusTile() reads it back to
 * recognise a repeated request.
 */
#include "terrainhide/CModifyTerrain.h"

#include "earth/symbology/GeometryFactory.h"
#include "earth/terrain/MapNode.h"
#include "terrain_engine/KQTerrainEngineNode.h"
#include "terrainhide/GeomElevationModify.h"

using namespace osgEarth;
using namespace osgEarth::Symbology;
using Drivers::KQTerrainEngine::ElevationModify;
using Drivers::KQTerrainEngine::KQTerrainEngineNode;

namespace {

constexpr unsigned kCircleSegments = 50;
constexpr double kNegligibleMetres = 1e-5;

osg::ref_ptr<Features::Feature> createCircle(const SpatialReference* srs, const osg::Vec3d& center,
                                             double radius)
{
    const auto ring = GeometryFactory(srs).createCircle(center, {radius, Units::METERS}, kCircleSegments);
    return new Features::Feature(ring, srs);
}

/// Remembers its circle, so that a host that repeats a request does not have all the tiles tested again.
class CircleModify : public GeomElevationModify
{
public:
    // The map node is dereferenced for its spatial reference, so it must not be null;
    // HideRadiusTile() makes sure of that through engineOf().
    CircleModify(const MapNode* mapNode, const osg::Vec3d& center, double radius)
        : GeomElevationModify(mapNode, createCircle(mapNode->getMapSRS(), center, radius)),
          _center(center),
          _radius(radius)
    {}

    bool is(const osg::Vec3d& center, double radius) const
    {
        // The centre must match exactly, the radius to within 0.00001 m: 500 and 500.000001 count
        // as one circle, 500 and 500.001 as two.
        return center == _center && std::abs(radius - _radius) < kNegligibleMetres;
    }

private:
    const osg::Vec3d _center;
    const double _radius;
};

// Reset() needs this rather than a null modifier: a live tile that is not met keeps its drawables'
// masks, so hidden ones would stay hidden.
class Everywhere : public ElevationModify
{
public:
    bool intersectsNode(osg::Node* /*node*/) const override { return true; }
};

KQTerrainEngineNode* engineOf(const MapNode* mapNode)
{
    return mapNode ? dynamic_cast<KQTerrainEngineNode*>(mapNode->getTerrainEngine()) : nullptr;
}

// Alpha is already a fraction and is not divided: 253, 251, 172 and 0.5 become about 0.99, 0.98,
// 0.67 and 0.5.
Color fromBytes(float red, float green, float blue, float alpha)
{
    return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha};
}

} // namespace

Style CModifyTerrain::createStyle()
{
    Style style;
    auto* altitude = style.getOrCreate<AltitudeSymbol>();
    altitude->clamping() = AltitudeSymbol::CLAMP_TO_TERRAIN;
    altitude->technique() = AltitudeSymbol::TECHNIQUE_DRAPE;

    Stroke solidBlue(fromBytes(15, 87, 255, 1.0f));
    solidBlue.width() = 1.0f;
    solidBlue.stippleFactor() = 1;
    solidBlue.stipplePattern() = 0xFFFF;
    auto* line = style.getOrCreate<LineSymbol>();
    line->stroke() = solidBlue;
    line->tessellation() = 5;

    style.getOrCreate<PolygonSymbol>()->fill().mutableValue().color() = fromBytes(253, 251, 172, 0.5f);
    return style;
}

void CModifyTerrain::HideRadiusTile(MapNode* mapNode, const GeoPoint& center, double radius)
{
    KQTerrainEngineNode* engine = engineOf(mapNode);
    if (!engine)
        return;
    // After Reset() the cast yields null, so the same circle is installed afresh.
    const auto* last = dynamic_cast<const CircleModify*>(engine->getElevationModify().get());
    if (last && last->is(center.vec3d(), radius))
        return;
    // A zero, negative or NaN radius fails this test, and no modifier is installed in place of the
    // former one.
    const bool hasArea = radius >= kNegligibleMetres;
    engine->setElevationModify(hasArea ? new CircleModify(mapNode, center.vec3d(), radius) : nullptr, true);
}

void CModifyTerrain::Reset(MapNode* mapNode)
{
    if (KQTerrainEngineNode* engine = engineOf(mapNode))
        engine->setElevationModify(new Everywhere, false);
}
