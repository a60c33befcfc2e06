/*
 * Builds the state sets that the cull callback pushes for marked nodes, and reuses them.
 * GetStateSet reads a node's marks, and FindOrCreate searches the entries for the same text,
 * transparency and useNew, building a new state set only when none matches. Highlight and
 * transparency touch separate state, so one state set can carry both. The entries have no lock of
 * their own, which is why this must stay on one thread.
 */
#include "highlight/HighLightStateSetCache.h"

#include "earth/shading/FixedFunctionState.h"
#include "highlight/NodeMarks.h"

#include <osg/BlendColor>
#include <osg/BlendFunc>
#include <osg/LineWidth>

namespace {

using Attribute = osg::StateAttribute;

/// Holds against the state above the node and below it.
constexpr Attribute::GLModeValue kEnforced = Attribute::OVERRIDE | Attribute::PROTECTED;

constexpr float kIntensity = 0.9f;
constexpr float kShininess = 38.0f;
constexpr float kLineWidthPixels = 3.0f;
constexpr float kOpacity = 0.3f;

/// A gleam is a pale shade of the surface.
float SpecularOf(float diffuse)
{
    // A diffuse value of 0.9 gives 0.66 and one of 0 gives 0.3, so even a colour's missing
    // channels shine a little.
    return float(0.4 * diffuse + 0.3);
}

osg::ref_ptr<osg::Material> CreateMaterial(float red, float green, float blue)
{
    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setAmbient(osg::Material::FRONT_AND_BACK, {red, green, blue, 1.0f});
    material->setDiffuse(osg::Material::FRONT_AND_BACK, {red, green, blue, 1.0f});
    material->setSpecular(osg::Material::FRONT_AND_BACK,
                          {SpecularOf(red), SpecularOf(green), SpecularOf(blue), 1.0f});
    material->setShininess(osg::Material::FRONT, kShininess);
    // Under fixed-function lighting, vertex colours then replace only the ambient part, and the
    // diffuse part keeps the highlight's colour.
    material->setColorMode(osg::Material::AMBIENT);
    return material;
}

/// A texture multiplies the material, so that a green or dark one would turn the highlight black.
void SwitchOffTextures(osg::StateSet& stateSet)
{
    for (unsigned unit = 0; unit < osgEarth::FixedFunctionState::kTextureUnits; ++unit)
        stateSet.setTextureMode(unit, GL_TEXTURE_2D, Attribute::OFF | kEnforced);
}

void AddTransparency(osg::StateSet& stateSet)
{
    stateSet.setMode(GL_BLEND, Attribute::ON);
    stateSet.setMode(GL_DEPTH_TEST, Attribute::ON);
    // Draws the node after the opaque ones, so that what lies behind it is already there to blend
    // with.
    stateSet.setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    // The blend function takes its weight from this constant, not from the material's alpha: the
    // result is 0.3 of the node plus 0.7 of what is behind it.
    stateSet.setAttributeAndModes(new osg::BlendColor({1.0f, 1.0f, 1.0f, kOpacity}));
    stateSet.setAttributeAndModes(
        new osg::BlendFunc(osg::BlendFunc::CONSTANT_ALPHA, osg::BlendFunc::ONE_MINUS_CONSTANT_ALPHA));
}

} // namespace

HighLightStateSetCache::HighLightStateSetCache()
    : _magenta(CreateMaterial(kIntensity, 0.0f, kIntensity)), _blue(CreateMaterial(0.0f, 0.0f, kIntensity))
{}

HighLightStateSetCache& HighLightStateSetCache::Instance()
{
    // Never destroyed: the render thread runs on while the process exits.
    static auto* cache = new HighLightStateSetCache;
    return *cache;
}

osg::ref_ptr<osg::StateSet> HighLightStateSetCache::GetStateSet(const osg::Node& node)
{
    const NodeMarks marks = NodeMarks::Of(node);
    return FindOrCreate(marks.text, marks.transparent, marks.useNew);
}

osg::ref_ptr<osg::StateSet> HighLightStateSetCache::FindOrCreate(const StyleText& text, bool transparent,
                                                                 bool useNew)
{
    // With no state set to push, the node is drawn with its usual state.
    if (!text && !transparent)
        return nullptr;
    for (const HighLightStateSetEntry& entry : _entries)
        if (entry.transparent == transparent && entry.useNew == useNew && entry.text == text)
            return entry.stateSet;

    osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
    // A node that is only transparent gets no highlight material, and is drawn unlit.
    if (!text)
        stateSet->setMode(GL_LIGHTING, Attribute::OFF);
    else
        AddHighLight(*stateSet, *text, useNew);
    if (transparent)
        AddTransparency(*stateSet);
    // The entry keeps the text alive. Otherwise a new text could be given the same address and
    // wrongly match this entry.
    _entries.push_back({stateSet, text, transparent, useNew});
    return stateSet;
}

void HighLightStateSetCache::AddHighLight(osg::StateSet& stateSet, const std::string& text, bool useNew) const
{
    // The word "blue" in the text counts only without useNew. With it, the highlight is magenta
    // whatever the text says.
    const bool isBlue = !useNew && text.find("blue") != std::string::npos;
    stateSet.setAttribute(isBlue ? _blue : _magenta, Attribute::ON | kEnforced);
    SwitchOffTextures(stateSet);
    if (useNew) {
        // Fixed-function materials show only under lighting, so it is forced on even where the
        // model switches it off.
        stateSet.setMode(GL_LIGHTING, Attribute::ON | kEnforced);
        stateSet.setAttributeAndModes(new osg::LineWidth(kLineWidthPixels));
    }
}
