#pragma once

#include <array>
#include <cstdint>

namespace osg {
class State;
}

namespace osgEarth {

/// The switches of OpenGL's fixed-function pipeline that a shader cannot read, and so has to be generated
/// for. Every member is made of bytes, so that two states compare as memory.
struct FixedFunctionState
{
    static constexpr unsigned kLights = 8;
    static constexpr unsigned kTextureUnits = 8;

    enum class Light : std::uint8_t
    {
        Off,
        Directional,
        Positional
    };
    enum class Combine : std::uint8_t
    {
        Off,
        Modulate,
        Replace,
        Decal,
        Blend,
        Add
    };
    enum class Channels : std::uint8_t
    {
        ColorAndAlpha,
        Color,
        Alpha
    };
    enum class Coordinates : std::uint8_t
    {
        Given,
        ObjectLinear,
        EyeLinear,
        SphereMap
    };

    struct Texture
    {
        Combine combine = Combine::Off;
        Channels channels = Channels::ColorAndAlpha;
        Coordinates coordinates = Coordinates::Given;
    };

    /// Which of the material's colours the vertex colour stands in for.
    struct VertexColorUse
    {
        bool ambient = false;
        bool diffuse = false;
        bool specular = false;
        bool emission = false;
    };

    /// What has been applied so far, which includes all of this when a state set's program is applied.
    static FixedFunctionState of(const osg::State& state);

    bool operator<(const FixedFunctionState& other) const;

    bool lighting = false;
    bool twoSided = false;
    bool shiny = false;
    VertexColorUse vertexColor;
    std::array<Light, kLights> lights{};
    std::array<Texture, kTextureUnits> textures{};
};

} // namespace osgEarth
