/*
 * Draws four green plates above red ground and checks what highlighting and transparency do to the
 * pixels. SetUp builds the row, optionally adds a sky and keeps an original picture. Each test
 * then changes styles or marks, compares the colours at the middle of the plates, and finally
 * clears everything and expects the original back pixel for pixel. Ordinary plates turn magenta or
 * blue, while those named RoadOverlay run the fragment function in the text of their style.
 */
#include "earth/shading/VirtualProgram.h"
#include "earth/terrain/MapNode.h"
#include "support/CapturedLog.h"
#include "support/HighlightHost.h"
#include "support/OffscreenViewer.h"

#include <gmock/gmock.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/Texture2D>

using namespace osgEarth;
using support::countDifferentPixels;

namespace {

const osg::Vec4 kGreen(0, 1, 0, 1);
const osg::Vec4 kRed(1, 0, 0, 1);

constexpr const char* kPaintBlue = R"(#version 330
void VeltrixhightLightFragmentFunc(inout vec4 color) { color.rgb = vec3(0.0, 0.0, 1.0); })";
constexpr const char* kPaintNothing = R"(#version 330
void VeltrixhightLightFragmentFunc(inout vec4 color) {})";

/// The ways in which an element can be green. They stand in a row, in this order.
enum Finish
{
    OVERALL_COLOUR,
    VERTEX_COLOURS,
    MATERIAL,
    TEXTURE,
    // Doubles as the width of the row in metres, since each plate takes up one.
    FINISH_COUNT
};

// With the orthographic view of 4 by 1 metres this makes a picture of 256 by 64 pixels, one square
// of 64 for each plate.
constexpr int kPixelsPerMetre = 64;

osg::ref_ptr<osg::Geometry> createQuad(const osg::Vec3& corner, float width, float height,
                                       const osg::Vec4& colour, unsigned colourCount = 1)
{
    osg::ref_ptr<osg::Geometry> quad = osg::createTexturedQuadGeometry(corner, {width, 0, 0}, {0, height, 0});
    const std::vector<osg::Vec4> colours(colourCount, colour);
    // A single colour is bound to the whole quad. Binding per vertex needs one for each corner, so
    // colourCount must then be 4.
    quad->setColorArray(new osg::Vec4Array(colours.begin(), colours.end()),
                        colourCount == 1 ? osg::Array::BIND_OVERALL : osg::Array::BIND_PER_VERTEX);
    return quad;
}

osg::ref_ptr<osg::Geometry> createGreenPlate(Finish finish)
{
    const bool coloured = finish == OVERALL_COLOUR || finish == VERTEX_COLOURS;
    // Leaves 0.1 m of ground on each side: plate 2 covers 2.1 to 2.9 and has its middle at 2.5,
    // which is column 160. Plates that get their green from a material or texture start out white,
    // so the vertex colour cannot supply it.
    auto plate = createQuad({float(finish) + 0.1f, 0.1f, 1}, 0.8f, 0.8f,
                            coloured ? kGreen : osg::Vec4(1, 1, 1, 1), finish == VERTEX_COLOURS ? 4 : 1);
    if (finish == MATERIAL) {
        auto* material = new osg::Material;
        material->setDiffuse(osg::Material::FRONT_AND_BACK, kGreen);
        plate->getOrCreateStateSet()->setAttribute(material);
    } else if (finish == TEXTURE) {
        auto* image = new osg::Image;
        image->allocateImage(1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE);
        image->setColor(kGreen, 0, 0);
        auto* texture = new osg::Texture2D(image);
        texture->setWrap(osg::Texture::WRAP_S, osg::Texture::REPEAT);
        texture->setWrap(osg::Texture::WRAP_T, osg::Texture::REPEAT);
        plate->getOrCreateStateSet()->setTextureAttributeAndModes(0, texture);
    }
    return plate;
}

/// Names the channels that stand out at the middle of each plate, such as "g rb g g".
std::string huesOf(const osg::Image& picture)
{
    std::string hues;
    for (int plate = 0; plate < FINISH_COUNT; ++plate) {
        const unsigned char* rgb =
            picture.data(plate * kPixelsPerMetre + kPixelsPerMetre / 2, picture.t() / 2);
        // A channel counts above 0.7 of the brightest one, so (200, 10, 150) gives "rb" with a
        // limit of 140. The floor of 128 sets the limit to at least 89.6, and a dark pixel such as
        // (80, 80, 80) gives nothing.
        const int brightest = std::max({int(rgb[0]), int(rgb[1]), int(rgb[2]), 128});
        hues += plate > 0 ? " " : "";
        for (int channel = 0; channel < 3; ++channel)
            if (rgb[channel] > 0.7 * brightest)
                hues += "rgb"[channel];
    }
    return hues;
}

/// Green plates above red ground on a globe, seen from above. The parameter says whether there is a sky.
class HighLightPictureTest : public testing::TestWithParam<bool>, protected support::HighlightHost
{
protected:
    void SetUp() override
    {
        // In the middle of the morning, so that the sun does not gleam straight back.
        osg::Matrixd localToWorld;
        // With the sun over Greenwich at noon, 35 degrees west has a solar time of 12 - 35 / 15
        // hours, or 9:40.
        SpatialReference::wgs84()->createLocalToWorld({-35, 0, 0}, localToWorld);
        auto* site = new osg::MatrixTransform(localToWorld);
        site->addChild(createQuad({0, 0, 0}, FINISH_COUNT, 1, kRed));
        for (int finish = 0; finish < FINISH_COUNT; ++finish) {
            plates.push_back(createElement(createGreenPlate(Finish(finish))));
            site->addChild(plates.back());
        }
        mapNode->addChild(site);

        viewer.getCamera()->setProjectionMatrixAsOrtho(0, FINISH_COUNT, 0, 1, 1, 100);
        // The camera hangs 20 m above the site in the site's own axes, so the plates are 19 m and
        // the ground 20 m away, between the clip planes at 1 and 100.
        viewer.getCamera()->setViewMatrix(
            osg::Matrixd::inverse(osg::Matrixd::translate(0, 0, 20) * localToWorld));
        // The fourth component of 0 makes this a direction, so all plates are lit from the same
        // angle.
        viewer.getLight()->setPosition({0.6f, 0.0f, 0.8f, 0.0f});
        viewer.setSceneData(mapNode);
        if (GetParam()) {
            // A failed ASSERT inside addSky only returns from addSky. The macro passes the failure
            // on, so that SetUp stops too.
            ASSERT_NO_FATAL_FAILURE(addSky());
        }

        addStyle("default", kPaintBlue, kPaintNothing);
        // Drawn before anything is highlighted, as the reference for
        // expectClearingRestoresThePicture.
        original = draw("original");
        ASSERT_EQ(huesOf(*original), "g g g g");
    }

    void addSky()
    {
        Config noon;
        noon.set("hours", 12);
        const osg::ref_ptr<Extension> sky = Extension::create("sky_simple", noon);
        ASSERT_TRUE(sky);
        mapNode->addExtension(sky);
        // The map node gets the extension first, since a sky needs one before it can serve a view.
        ExtensionInterface<osg::View>::get(sky)->connect(&viewer);
    }

    osg::ref_ptr<osg::Image> draw(const std::string& name = {})
    {
        // Pending marks have to reach the nodes before the frame is drawn, or the picture would
        // show the previous state.
        RunPreFrameEvents();
        osg::ref_ptr<osg::Image> picture = viewer.picture();
        if (!name.empty())
            support::keepPicture(*picture, "highlight-" + name + (GetParam() ? "-sky" : "-plain"));
        return picture;
    }

    // Clears highlight and transparency whether or not both were used, so any test can end with
    // it. Not one pixel may differ, which also shows up state left behind on a plate.
    void expectClearingRestoresThePicture()
    {
        manager.ClearHighLight();
        manager.ClearTransparent();
        EXPECT_EQ(countDifferentPixels(*draw(), *original), 0);
    }

    support::OffscreenViewer viewer{FINISH_COUNT * kPixelsPerMetre, kPixelsPerMetre};
    const osg::ref_ptr<MapNode> mapNode = new MapNode;
    // Indexed by Finish, because SetUp adds the plates in that order.
    IHighLightManager::NodeList plates;
    osg::ref_ptr<osg::Image> original;
};

} // namespace

TEST_P(HighLightPictureTest, EveryKindOfElementTurnsMagentaOrBlue)
{
    // None of these texts is a usable shader, and on ordinary plates none has to be. The text only
    // chooses the colour: lower-case "blue", even inside "bluest", gives blue, and "BLUE" gives
    // magenta.
    addStyle("sea", "// the bluest");
    addStyle("loud", "// BLUE");
    // Lit like "default", which never turns blue.
    addStyle("DEFAULT", "// the bluest");
    const std::pair<const wchar_t*, const char*> cases[] = {{L"default", "rb rb rb rb"},
                                                            {L"pink", "rb rb rb rb"},
                                                            {L"sea", "b b b b"},
                                                            {L"loud", "rb rb rb rb"},
                                                            {L"DEFAULT", "rb rb rb rb"}};
    for (const auto& [style, hues] : cases) {
        manager.HighLight(plates, true, style);
        EXPECT_EQ(huesOf(*draw(StringConvUtil::UnicodeToANSI(style))), hues) << style;
        expectClearingRestoresThePicture();
    }
}

TEST_P(HighLightPictureTest, OnlyTheGraphRootsThatWereNamedChange)
{
    // The parent of the plates is the site, which holds the ground as well but is not an element.
    // Even with the overlay's name it must stay as it is, and so must the plates below it that
    // were not named.
    const osg::ref_ptr<osg::Node> noRoot = plates[0]->getParent(0);
    noRoot->setName("RoadOverlay");
    manager.HighLight({plates[1], noRoot}, true, L"default");
    EXPECT_EQ(huesOf(*draw()), "g rb g g");
    expectClearingRestoresThePicture();
}

TEST_P(HighLightPictureTest, ATransparentElementShowsWhatIsBehindIt)
{
    manager.SetTransparent({plates[OVERALL_COLOUR], plates[VERTEX_COLOURS], plates[TEXTURE]}, true);
    manager.HighLight(plates[VERTEX_COLOURS], true, L"default");
    const osg::ref_ptr<osg::Image> picture = draw("transparent");

    // The corner pixel lies in the margin beside the first plate, so it shows bare ground.
    const osg::Vec4 ground = original->getColor(0, 0);
    constexpr int kMiddle = kPixelsPerMetre / 2;
    for (const int plate : {OVERALL_COLOUR, TEXTURE}) {
        const osg::Vec4 seen = picture->getColor(plate * kPixelsPerMetre + kMiddle, kMiddle);
        // The plate covers 30 percent: a ground red of 1 shows through as 0.7, and the plate adds
        // 0.3 of green.
        EXPECT_NEAR(seen.r(), 0.7 * ground.r(), 0.02);
        EXPECT_NEAR(seen.g(), 0.7 * ground.g() + 0.3, 0.02);
    }
    const osg::Vec4 highlighted = picture->getColor(VERTEX_COLOURS * kPixelsPerMetre + kMiddle, kMiddle);
    // The highlight is magenta, so it adds red of its own and lifts the result above the 0.7 that
    // the ground alone would give.
    EXPECT_GT(highlighted.r(), 0.8 * ground.r());
    EXPECT_NEAR(highlighted.b(), 0.7 * ground.b() + 0.2, 0.1);
    expectClearingRestoresThePicture();
}

TEST_P(HighLightPictureTest, ARoadOverlayAloneRunsItsStylesShader)
{
    // Plates 0 and 1 share one state set, but only plate 0 is an overlay. Plate 1 has to stay
    // green, so the shader must not end up in the shared object.
    const osg::ref_ptr<osg::StateSet> shared = new osg::StateSet;
    VirtualProgram::getOrCreate(shared);
    plates[0]->setStateSet(shared);
    plates[1]->setStateSet(shared);
    plates[0]->setName("RoadOverlay");
    plates[3]->setName("RoadOverlay");

    const support::CapturedLog log;
    // Switching off must work with a shader that does nothing and with no text at all.
    for (const char* unHighLightText : {kPaintNothing, ""}) {
        addStyle("default", kPaintBlue, unHighLightText);
        manager.HighLight({plates[0], plates[3]}, true, L"default");
        EXPECT_EQ(huesOf(*draw("overlay")), "b g g b");
        // Overlays get their shader without the cull callback that carries the marks of other
        // elements.
        EXPECT_EQ(plates[0]->getCullCallback(), nullptr);
        expectClearingRestoresThePicture();
    }
    EXPECT_THAT(log.warnings(), testing::IsEmpty());
}

TEST_P(HighLightPictureTest, AShaderThatDoesNotCompileLeavesTheViewDrawing)
{
    addStyle("broken", "this is no shader");
    plates[0]->setName("RoadOverlay");
    const support::CapturedLog log;
    manager.HighLight({plates[0], plates[1]}, true, L"broken");
    // An extra frame, so that a warning repeated with each frame would be counted below.
    draw();
    // The overlay falls back to its own green. Plate 1 turns magenta as usual, because the broken
    // text is never run on it.
    EXPECT_EQ(huesOf(*draw()), "g rb g g");
    EXPECT_EQ(log.warnings().size(), 1u);
    expectClearingRestoresThePicture();
}

// Runs each test twice, with names ending in Plain for false and Sky for true.
INSTANTIATE_TEST_SUITE_P(Lighting, HighLightPictureTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Sky" : "Plain"; });
