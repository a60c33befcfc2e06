// The render state that all the tiles of an engine share.

#include "earth/shading/VirtualProgram.h"
#include "terrain_engine/KQTerrainEngineNode.h"
#include "terrain_engine/Shaders.h"
#include "terrain_engine/TileUniforms.h"

#include <osg/BlendFunc>
#include <osg/Depth>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

/// The shader takes a negative alpha to mean that the terrain has no colour of its own.
const osg::Vec4f kNoTerrainColor(1, 1, 1, -1);
constexpr unsigned kTerrainObjectID = 1;

void addSampler(osg::StateSet& stateSet, const std::string& name, int unit)
{
    if (unit != kNoImageUnit)
        stateSet.getOrCreateUniform(name, osg::Uniform::SAMPLER_2D)->set(unit);
}

} // namespace

/// Tiles are built with these units, so they come first. The first two must be consecutive.
void KQTerrainEngineNode::reserveImageUnits()
{
    const auto reserve = [this](int& unit, const char* requester) {
        if (unit == kNoImageUnit)
            getResources()->reserveTextureImageUnit(unit, requester);
    };
    reserve(_primaryUnit, "MP Engine Primary");
    reserve(_secondaryUnit, "MP Engine Secondary");
    if (normalTexturesRequired())
        reserve(_normalMapUnit, "MP Normal Maps");
    if (elevationTexturesRequired())
        reserve(_elevationUnit, "MP Engine Elevation");
    _tileModelFactory->setNormalMapUnit(_normalMapUnit);
    _tileModelFactory->setElevationUnit(_elevationUnit);
}

void KQTerrainEngineNode::updateState()
{
    _stateUpdateRequired = _batchUpdateInProgress;
    if (_batchUpdateInProgress || !_terrain)
        return;

    // A new one, because a draw thread that is finishing the last frame still reads the old one.
    const osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
    stateSet->setRenderBinDetails(0, "SORT_FRONT_TO_BACK");
    // Each layer draws the same triangles again, over the layers before it.
    stateSet->setAttributeAndModes(new osg::Depth(osg::Depth::LEQUAL));
    stateSet->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    if (Registry::capabilities().supportsGLSL()) {
        installShaders(*stateSet);
        installColorFilters(*stateSet, _updateMapFrame->imageLayers());
        addSamplers(*stateSet);
        addUniformDefaults(*stateSet);
    }
    _terrain->setStateSet(stateSet);
}

void KQTerrainEngineNode::installShaders(osg::StateSet& stateSet) const
{
    VirtualProgram* program = VirtualProgram::getOrCreate(&stateSet);
    program->setName("osgEarth.engine_kq.TerrainNode");

    Shaders package;
    package.replace("$MP_PRIMARY_UNIT", std::to_string(std::max(_primaryUnit, 0)));
    package.replace("$MP_SECONDARY_UNIT", std::to_string(std::max(_secondaryUnit, 0)));
    package.define("MP_USE_BLENDING", *_terrainOptions.enableBlending());
    for (const char* source : {Shaders::vertModel, Shaders::vertView, Shaders::frag})
        package.load(program, source);
    if (_normalMapUnit != kNoImageUnit)
        for (const char* source : {Shaders::normalMapVertex, Shaders::normalMapFragment})
            package.load(program, source);
}

void KQTerrainEngineNode::addSamplers(osg::StateSet& stateSet) const
{
    addSampler(stateSet, "oe_layer_tex", _primaryUnit);
    addSampler(stateSet, "oe_tile_normalTex", _normalMapUnit);
    addSampler(stateSet, "oe_terrain_tex", _elevationUnit);
    if (parentTexturesRequired()) {
        addSampler(stateSet, "oe_layer_tex_parent", _secondaryUnit);
        // A zero scale tells a shader that there is no parent texture.
        stateSet.addUniform(new osg::Uniform("oe_layer_parent_matrix", osg::Matrixf::scale(0, 1, 1)));
    }
    for (const osg::ref_ptr<ImageLayer>& layer : _updateMapFrame->imageLayers())
        if (layer->getEnabled() && layer->isShared())
            addSampler(stateSet, *layer->shareTexUniformName(), *layer->shareImageUnit());
}

void KQTerrainEngineNode::addUniformDefaults(osg::StateSet& stateSet) const
{
    const auto add = [&stateSet](const char* name, auto value) {
        stateSet.addUniform(new osg::Uniform(name, value));
    };
    const auto& color = _terrainOptions.color();
    add("oe_terrain_color", color.isSet() ? osg::Vec4f(*color) : kNoTerrainColor);

    const LayerUniforms plain;
    add(LayerUniforms::kOpacity, plain.opacity);
    add(LayerUniforms::kUID, plain.uid);
    add(LayerUniforms::kOrder, plain.order);
    add(LayerUniforms::kMinRange, plain.minRange);
    add(LayerUniforms::kMaxRange, plain.maxRange);
    add("oe_layer_attenuationRange", *_terrainOptions.attentuationDistance());
    add("oe_terrain_heightScaleAndOffset",
        osg::Vec2f(*_terrainOptions.verticalScale(), *_terrainOptions.verticalOffset()));
    add("oe_min_tile_range_factor", *_terrainOptions.minTileRangeFactor());
    add(Registry::objectIndex()->getObjectIDUniformName(), kTerrainObjectID);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
