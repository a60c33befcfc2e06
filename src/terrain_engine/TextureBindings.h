#pragma once

#include <osg/State>
#include <osg/Texture>

#include <utility>
#include <vector>

namespace osgEarth::Drivers::KQTerrainEngine {

/// Binds textures from within a drawable, and unbinds them when it goes out of scope. It keeps osg::State
/// informed, which would otherwise take a later model's texture to be bound still, and not bind it again.
class TextureBindings
{
public:
    explicit TextureBindings(osg::State& state) : _state(state) {}
    ~TextureBindings();
    TextureBindings(const TextureBindings&) = delete;
    TextureBindings& operator=(const TextureBindings&) = delete;

    /// Uploads the texture if need be. Null is ignored.
    void bind(unsigned unit, const osg::Texture* texture);

private:
    osg::State& _state;
    std::vector<std::pair<unsigned, GLenum>> _unitsAndTargets;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
