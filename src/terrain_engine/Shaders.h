#pragma once

#include "earth/map/ImageLayer.h"
#include "earth/shading/ShaderPackage.h"

namespace osgEarth::Drivers::KQTerrainEngine {

/// The vertex attributes of a tile: its up vector and height, and its parent's normal and height.
constexpr unsigned kUpAttribute = 6;
constexpr unsigned kParentAttribute = 7;

/// The functions that draw a tile's layers, and the names that they are loaded by.
class Shaders : public ShaderPackage
{
public:
    static constexpr const char* vertModel = "MPEngine.vert.model.glsl";
    static constexpr const char* vertView = "MPEngine.vert.view.glsl";
    static constexpr const char* frag = "MPEngine.frag.glsl";
    static constexpr const char* normalMapVertex = "MPEngine.NormalMap.vert.glsl";
    static constexpr const char* normalMapFragment = "MPEngine.NormalMap.frag.glsl";

    Shaders();
};

/// Gives the shaders below the state set the oe_terrain_* functions, which tell an effect about the terrain.
void installTerrainSDK(osg::StateSet& stateSet);

/// Has each layer's colour filters run, in order, on the passes that draw that layer.
void installColorFilters(osg::StateSet& stateSet, const ImageLayerVector& layers);

} // namespace osgEarth::Drivers::KQTerrainEngine
