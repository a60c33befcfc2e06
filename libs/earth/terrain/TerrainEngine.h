#pragma once

#include "earth/core/Revision.h"
#include "earth/geo/TileKey.h"

#include <osg/Node>

namespace osgEarth {

/// What every engine's tiles have in common.
class TerrainTileNode
{
public:
    virtual const TileKey& getKey() const = 0;

protected:
    virtual ~TerrainTileNode() = default;
};

/// Told of each tile as it is built, on the thread that builds it and before it is in the scene.
class TerrainTileNodeCallback : public osg::Referenced
{
public:
    virtual void onTileCreated(const TileKey& key, osg::Node* node) = 0;
};

/// What an engine's tile factories need of it. Any thread.
class TerrainEngine
{
public:
    virtual UID getUID() const = 0;
    virtual void notifyOfTerrainTileNodeCreation(const TileKey& key, osg::Node* node) = 0;

protected:
    virtual ~TerrainEngine() = default;
};

/// The textures, besides their imagery, that tiles have to carry. Any thread.
class TerrainEngineRequirements
{
public:
    virtual bool elevationTexturesRequired() const = 0;
    virtual bool normalTexturesRequired() const = 0;
    virtual bool parentTexturesRequired() const = 0;

protected:
    virtual ~TerrainEngineRequirements() = default;
};

} // namespace osgEarth
