/*
 * Condenses what an osg::State has last applied into a small value made of bytes, from which
 * shaders are generated and by which programs are looked up. The reading starts from a value with
 * everything switched off, and the helpers overwrite only what they find applied. Lights and
 * material are read only under lighting, texture units in either case. An attribute that was never
 * applied counts as having OpenGL's initial setting.
 */
#include "earth/shading/FixedFunctionState.h"

#include <osg/Light>
#include <osg/LightModel>
#include <osg/Material>
#include <osg/State>
#include <osg/TexEnv>
#include <osg/TexGen>
#include <osg/Texture>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace osgEarth {
namespace {

using Attribute = osg::StateAttribute;
using Fixed = FixedFunctionState;

// Null when nothing of that type has been applied, or when it is of another class, so callers have
// to choose a default.
template <typename T>
const T* applied(const osg::State& state, Attribute::Type type, unsigned member = 0)
{
    return dynamic_cast<const T*>(state.getLastAppliedAttribute(type, member));
}

template <typename T>
const T* appliedOnUnit(const osg::State& state, unsigned unit, Attribute::Type type)
{
    return dynamic_cast<const T*>(state.getLastAppliedTextureAttribute(unit, type));
}

void readMaterial(const osg::Material& material, Fixed& fixed)
{
    const osg::Material::ColorMode mode = material.getColorMode();
    const bool both = mode == osg::Material::AMBIENT_AND_DIFFUSE;
    fixed.vertexColor = {both || mode == osg::Material::AMBIENT, both || mode == osg::Material::DIFFUSE,
                         mode == osg::Material::SPECULAR, mode == osg::Material::EMISSION};

    // Both faces are added up, so a specular colour on either is enough: 0.2 red in front and
    // black behind give 0.2. Alpha is left out, as it says nothing about shine. A specular colour
    // taken from the vertices cannot be known here and counts as shiny.
    const osg::Vec4 specular =
        material.getSpecular(osg::Material::FRONT) + material.getSpecular(osg::Material::BACK);
    fixed.shiny = fixed.vertexColor.specular || specular.r() + specular.g() + specular.b() > 0.0f;
}

void readLights(const osg::State& state, Fixed& fixed)
{
    const osg::State::ModeMap& modes = state.getModeMap();
    // The map is sorted by mode, so this walks just GL_LIGHT0 to GL_LIGHT0 + 7 and the number
    // below stays inside the array. Lights without an entry stay Off.
    const auto end = modes.lower_bound(GL_LIGHT0 + Fixed::kLights);
    for (auto mode = modes.lower_bound(GL_LIGHT0); mode != end; ++mode) {
        if (!mode->second.last_applied_value)
            continue;
        const unsigned number = mode->first - GL_LIGHT0;
        const auto* light = applied<osg::Light>(state, Attribute::LIGHT, number);
        // A position with w = 0 is a direction in OpenGL. A light that is enabled but has no
        // attribute counts as directional too, like OpenGL's initial position (0, 0, 1, 0).
        const bool positional = light && light->getPosition().w() != 0.0f;
        fixed.lights[number] = positional ? Fixed::Light::Positional : Fixed::Light::Directional;
    }
}

Fixed::Combine combineOf(const osg::TexEnv* environment)
{
    switch (environment ? environment->getMode() : osg::TexEnv::MODULATE) {
    case osg::TexEnv::REPLACE:
        return Fixed::Combine::Replace;
    case osg::TexEnv::DECAL:
        return Fixed::Combine::Decal;
    case osg::TexEnv::BLEND:
        return Fixed::Combine::Blend;
    case osg::TexEnv::ADD:
        return Fixed::Combine::Add;
    default:
        return Fixed::Combine::Modulate;
    }
}

Fixed::Channels channelsOf(const osg::Texture& texture)
{
    // A shader reads black from an alpha texture and an alpha of 1 from a colour texture. The
    // generator needs to know which channels are real, to leave the others of the fragment's
    // colour alone.
    switch (texture.getInternalFormat()) {
    case GL_ALPHA:
    case GL_ALPHA8:
        return Fixed::Channels::Alpha;
    case GL_LUMINANCE:
    case GL_LUMINANCE8:
    case GL_RGB:
    case GL_RGB8:
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
        return Fixed::Channels::Color;
    default:
        return Fixed::Channels::ColorAndAlpha;
    }
}

Fixed::Coordinates coordinatesOf(const osg::State& state, unsigned unit)
{
    if (!state.getLastAppliedTextureMode(unit, GL_TEXTURE_GEN_S))
        return Fixed::Coordinates::Given;
    const auto* generator = appliedOnUnit<osg::TexGen>(state, unit, Attribute::TEXGEN);
    // Eye-linear is OpenGL's initial mode when generation is enabled without a TexGen.
    switch (generator ? generator->getMode() : osg::TexGen::EYE_LINEAR) {
    case osg::TexGen::OBJECT_LINEAR:
        return Fixed::Coordinates::ObjectLinear;
    case osg::TexGen::EYE_LINEAR:
        return Fixed::Coordinates::EyeLinear;
    default:
        return Fixed::Coordinates::SphereMap;
    }
}

Fixed::Texture readTexture(const osg::State& state, unsigned unit)
{
    // An empty value has its combine mode Off, by which the generators know to skip the unit.
    if (!state.getLastAppliedTextureMode(unit, GL_TEXTURE_2D))
        return {};
    // The fixed pipeline passes over an enabled unit that has no texture, where a shader would read black.
    const auto* texture = appliedOnUnit<osg::Texture>(state, unit, Attribute::TEXTURE);
    if (!texture || texture->getTextureTarget() != GL_TEXTURE_2D ||
        !texture->getTextureObject(state.getContextID()))
        return {};
    return {combineOf(appliedOnUnit<osg::TexEnv>(state, unit, Attribute::TEXENV)), channelsOf(*texture),
            coordinatesOf(state, unit)};
}

} // namespace

FixedFunctionState FixedFunctionState::of(const osg::State& state)
{
    Fixed fixed;
    fixed.lighting = state.getLastAppliedMode(GL_LIGHTING);
    // Without lighting these fields keep their defaults, so states that differ only in unused
    // lights or materials compare equal and share a program.
    if (fixed.lighting) {
        readLights(state, fixed);
        if (const auto* material = applied<osg::Material>(state, Attribute::MATERIAL))
            readMaterial(*material, fixed);
        if (const auto* model = applied<osg::LightModel>(state, Attribute::LIGHTMODEL))
            fixed.twoSided = model->getTwoSided();
    }

    const size_t units = std::min<size_t>(kTextureUnits, state.getTextureModeMapList().size());
    for (unsigned unit = 0; unit < units; ++unit)
        fixed.textures[unit] = readTexture(state, unit);
    return fixed;
}

bool FixedFunctionState::operator<(const FixedFunctionState& other) const
{
    // Comparing memory is right only if equal values have equal bytes. A float or a padded member
    // would break that, and stops the build here. The resulting order has no meaning beyond
    // sorting map keys.
    static_assert(std::has_unique_object_representations_v<FixedFunctionState>);
    return std::memcmp(this, &other, sizeof other) < 0;
}

} // namespace osgEarth
