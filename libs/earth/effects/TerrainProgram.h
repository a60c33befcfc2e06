#pragma once

#include "earth/shading/VirtualProgram.h"
#include "earth/terrain/MapNode.h"

namespace osgEarth::Util {

/// The program that applies to a map's terrain alone, and outlasts its tiles. Null when there is no terrain.
inline VirtualProgram* terrainProgramOf(MapNode* mapNode)
{
    TerrainEngineNode* engine = mapNode ? mapNode->getTerrainEngine() : nullptr;
    return engine ? VirtualProgram::getOrCreate(engine->getOrCreateStateSet()) : nullptr;
}

/// False when there is no terrain.
inline bool removeTerrainFunction(MapNode* mapNode, const std::string& name)
{
    VirtualProgram* program = terrainProgramOf(mapNode);
    if (program)
        program->removeShader(name);
    return program != nullptr;
}

} // namespace osgEarth::Util
