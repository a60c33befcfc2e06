/*
 * Tracks each texture unit and target that a drawable binds, so that the destructor can clear them
 * and have osg::State apply its own textures again.
 */
#include "terrain_engine/TextureBindings.h"

#include <algorithm>

namespace osgEarth::Drivers::KQTerrainEngine {

TextureBindings::~TextureBindings()
{
    for (const auto& [unit, target] : _unitsAndTargets) {
        _state.setActiveTextureUnit(unit);
        glBindTexture(target, 0);
        _state.haveAppliedTextureAttribute(unit, osg::StateAttribute::TEXTURE);
    }
}

void TextureBindings::bind(unsigned unit, const osg::Texture* texture)
{
    if (!texture || !_state.setActiveTextureUnit(unit))
        return;
    // The unit must be active first, since OpenGL binds to the active one.
    texture->apply(_state);
    const std::pair binding(unit, texture->getTextureTarget());
    if (std::find(_unitsAndTargets.begin(), _unitsAndTargets.end(), binding) == _unitsAndTargets.end())
        _unitsAndTargets.push_back(binding);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
