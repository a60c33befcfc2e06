#include "earth/shading/VirtualProgram.h"
#include "support/CapturedLog.h"
#include "support/OffscreenViewer.h"

#include <gmock/gmock.h>
#include <osg/CullFace>
#include <osg/LightModel>
#include <osg/LightSource>
#include <osg/Material>
#include <osg/ShapeDrawable>
#include <osg/TexEnv>
#include <osg/TexGen>
#include <osg/TexMat>
#include <osg/Texture2D>
#include <osgText/Text>
#include <osgUtil/CullVisitor>

#include <functional>

using namespace osgEarth;

namespace {

constexpr unsigned kForced =
    osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE | osg::StateAttribute::PROTECTED;

osg::Material* material(osg::Material::ColorMode mode)
{
    auto* material = new osg::Material;
    material->setColorMode(mode);
    material->setAmbient(osg::Material::FRONT_AND_BACK, {0.9f, 0.2f, 0.1f, 1});
    material->setDiffuse(osg::Material::FRONT_AND_BACK, {0.6f, 0.0f, 0.7f, 0.8f});
    material->setSpecular(osg::Material::FRONT_AND_BACK, {0.3f, 0.5f, 0.3f, 1});
    material->setEmission(osg::Material::FRONT_AND_BACK, {0.0f, 0.1f, 0.2f, 1});
    material->setShininess(osg::Material::FRONT_AND_BACK, 12);
    return material;
}

void addTexture(osg::Node& node, GLenum format = GL_RGBA, osg::TexEnv::Mode mode = osg::TexEnv::MODULATE,
                unsigned unit = 0)
{
    auto* image = new osg::Image;
    image->allocateImage(4, 4, 1, format, GL_UNSIGNED_BYTE);
    for (unsigned i = 0; i < image->getTotalSizeInBytes(); ++i)
        image->data()[i] = 60 + i * 67 % 190;
    node.getOrCreateStateSet()->setTextureAttributeAndModes(unit, new osg::Texture2D(image));
    node.getOrCreateStateSet()->setTextureAttribute(unit, new osg::TexEnv(mode));
}

void generateCoordinates(osg::Node& node, unsigned unit, osg::TexGen::Mode mode)
{
    addTexture(node, GL_RGB, osg::TexEnv::MODULATE, unit);
    auto* generator = new osg::TexGen;
    generator->setMode(mode);
    node.getStateSet()->setTextureAttributeAndModes(unit, generator);
}

void addSpotlight(osg::Group& model)
{
    auto* lamp = new osg::LightSource;
    osg::Light& light = *lamp->getLight();
    light.setLightNum(2);
    light.setPosition({2, 0, 3, 1});
    light.setDirection({-2, 0, -3});
    light.setDiffuse({0, 1, 1, 1});
    light.setSpotCutoff(60);
    light.setSpotExponent(9);
    light.setLinearAttenuation(0.2f);
    model.addChild(lamp);
    model.getOrCreateStateSet()->setMode(GL_LIGHT2, osg::StateAttribute::ON);
}

void lookAtTheInside(osg::Group& model)
{
    auto* bothSides = new osg::LightModel;
    bothSides->setTwoSided(true);
    model.getOrCreateStateSet()->setAttribute(bothSides);
    model.getStateSet()->setAttributeAndModes(new osg::CullFace(osg::CullFace::FRONT));
}

void addText(osg::Group& model)
{
    auto* text = new osgText::Text;
    text->setText("Pit");
    text->setCharacterSize(0.8f);
    text->setPosition({-0.8f, 0, 1.1f});
    model.addChild(text);
}

struct PushWhileCulling : osg::NodeCallback
{
    void operator()(osg::Node* node, osg::NodeVisitor* visitor) override
    {
        visitor->asCullVisitor()->pushStateSet(stateSet);
        traverse(node, visitor);
        visitor->asCullVisitor()->popStateSet();
    }

    osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
};

void highlightUnlitModel(osg::Group& model)
{
    model.getChild(0)->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    auto* highlight = new PushWhileCulling;
    highlight->stateSet->setAttribute(material(osg::Material::AMBIENT), kForced);
    highlight->stateSet->setMode(GL_LIGHTING, kForced);
    model.setCullCallback(highlight);
}

using Dress = std::function<void(osg::Group&)>;

Dress withMaterial(osg::Material::ColorMode mode)
{
    return [mode](osg::Group& model) { model.getOrCreateStateSet()->setAttribute(material(mode)); };
}

Dress withTexture(GLenum format, osg::TexEnv::Mode mode)
{
    return [=](osg::Group& model) {
        addTexture(model, format, mode);
        model.getStateSet()->setAttribute(material(osg::Material::OFF));
    };
}

const std::map<std::string, Dress> kDresses = {
    {"plain", [](osg::Group&) {}},
    {"unlit", [](osg::Group& m) { m.getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF); }},
    {"material", withMaterial(osg::Material::OFF)},
    {"vertex ambient", withMaterial(osg::Material::AMBIENT)},
    {"vertex diffuse", withMaterial(osg::Material::DIFFUSE)},
    {"vertex specular", withMaterial(osg::Material::SPECULAR)},
    {"vertex emission", withMaterial(osg::Material::EMISSION)},
    {"modulate", withTexture(GL_RGBA, osg::TexEnv::MODULATE)},
    {"alpha texture", withTexture(GL_ALPHA, osg::TexEnv::MODULATE)},
    {"replace", withTexture(GL_RGB, osg::TexEnv::REPLACE)},
    {"decal", withTexture(GL_RGBA, osg::TexEnv::DECAL)},
    {"blend", withTexture(GL_LUMINANCE, osg::TexEnv::BLEND)},
    {"add", withTexture(GL_RGB, osg::TexEnv::ADD)},
    {"texture switched off below",
     [](osg::Group& m) {
         addTexture(m);
         m.getChild(0)->getOrCreateStateSet()->setTextureMode(0, GL_TEXTURE_2D, osg::StateAttribute::OFF);
     }},
    {"texturing without a texture",
     [](osg::Group& m) {
         m.getOrCreateStateSet()->setTextureMode(0, GL_TEXTURE_2D, osg::StateAttribute::ON);
     }},
    {"object planes", [](osg::Group& m) { generateCoordinates(m, 1, osg::TexGen::OBJECT_LINEAR); }},
    {"eye planes", [](osg::Group& m) { generateCoordinates(m, 0, osg::TexGen::EYE_LINEAR); }},
    {"two units",
     [](osg::Group& m) {
         addTexture(m);
         generateCoordinates(m, 1, osg::TexGen::SPHERE_MAP);
         m.getStateSet()->setTextureAttribute(1, new osg::TexMat(osg::Matrix::scale(0.5, 2, 1)));
     }},
    {"spotlight", addSpotlight},
    {"two-sided", lookAtTheInside},
    {"text", addText},
    {"highlighted", highlightUnlitModel},
};

/// Fine enough that lighting its vertices and lighting its pixels come to the same.
osg::ref_ptr<osg::Group> ball()
{
    auto* hints = new osg::TessellationHints;
    hints->setDetailRatio(3);
    auto* sphere = new osg::ShapeDrawable(new osg::Sphere({}, 1), hints);
    sphere->setColor({0.9f, 0.7f, 0.3f, 0.9f});
    osg::ref_ptr<osg::Group> model = new osg::Group;
    model->addChild(sphere);
    return model;
}

} // namespace

TEST(OrdinaryModel, LooksAsTheFixedPipelineDrawsIt)
{
    const support::CapturedLog log;
    support::OffscreenViewer viewer(96, 96);
    viewer.getCamera()->setViewMatrixAsLookAt({0, 0, 5}, {}, {0, 1, 0});

    for (const auto& [name, dress] : kDresses) {
        const osg::ref_ptr<osg::Group> model = ball();
        dress(*model);
        const osg::ref_ptr<osg::Group> root = new osg::Group;
        root->addChild(model);
        viewer.setSceneData(root);
        const auto expected = viewer.picture();

        VirtualProgram::getOrCreate(root->getOrCreateStateSet())
            ->setFunction("idle", "void idle(inout vec4 c) {}", ShaderComp::LOCATION_FRAGMENT_COLORING);
        const auto composed = viewer.picture();
        support::keepPicture(*composed, "model " + name);

        EXPECT_LE(support::countDifferentPixels(*expected, *composed, 4), 90) << name;
    }
    EXPECT_THAT(log.warnings(), testing::IsEmpty());
}
