#pragma once

#include "earth/core/ProgressCallback.h"
#include "earth/geo/TileKey.h"

#include <osg/Node>

namespace osgEarth::Drivers::KQTerrainEngine {

/// Builds the scene graph of tile keys. Each thread has its own.
class KeyNodeFactory : public osg::Referenced
{
public:
    /// A group of the key's four children, or null when they add nothing or the load was cancelled.
    /// With `accumulate`, they fall back on the heights of the key's live tile. With `setupChildren`, each
    /// pages in its own children in turn.
    virtual osg::ref_ptr<osg::Node> createNode(const TileKey& key, bool accumulate, bool setupChildren,
                                               ProgressCallback* progress) = 0;

protected:
    ~KeyNodeFactory() override = default;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
