#pragma once

#include <osg/Node>

namespace osgEarth::Drivers::KQTerrainEngine {

/// A region of the world in which terrain tiles are hidden, or shown again. Any thread.
class ElevationModify : public osg::Referenced
{
public:
    /// Whether some geometry of a graph in world coordinates, hidden or not, lies in the region.
    virtual bool intersectsNode(osg::Node* node) const = 0;

protected:
    ~ElevationModify() override = default;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
