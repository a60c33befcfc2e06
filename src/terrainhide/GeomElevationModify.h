#pragma once

#include "earth/symbology/Feature.h"
#include "terrain_engine/ElevationModify.h"

#include <osg/Polytope>

namespace osgEarth {
class MapNode;
}

/// All that lies above or below a convex, counter-clockwise ring: a cone from the centre of a globe, or a
/// prism on a flat map. The side from the ring's last point back to its first is left open.
class GeomElevationModify : public osgEarth::Drivers::KQTerrainEngine::ElevationModify
{
public:
    /// The feature is in the map's coordinates. Neither is kept.
    GeomElevationModify(const osgEarth::MapNode* mapNode, const osgEarth::Features::Feature* feature);

    bool intersectsNode(osg::Node* node) const override;

protected:
    ~GeomElevationModify() override = default;

private:
    /// In world coordinates, facing inwards. Empty when the ring has no place on the map.
    osg::Polytope::PlaneList _planes;
};
