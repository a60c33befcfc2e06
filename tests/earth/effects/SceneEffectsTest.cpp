/*
 * Renders small scenes and judges each effect by the colour of a few pixels, mostly the centre
 * one. Most tests first show the picture without the effect, then install it and look again from
 * the same place, so a pass cannot come from the scene alone. Where height matters, the ground is
 * a ramp whose height follows from the longitude. Red boxes serve as markers that are seen or
 * hidden.
 */
#include "earth/effects/AutoClipPlaneCullCallback.h"
#include "earth/effects/LogarithmicDepthBuffer.h"
#include "earth/effects/ShadowCaster.h"
#include "earth/effects/VerticalScale.h"
#include "support/EffectScene.h"

#include <gtest/gtest.h>

using namespace osgEarth;
using namespace osgEarth::Util;
using support::EffectScene;

namespace {

const osg::Vec4 kRed(1, 0, 0, 1);
const osg::Vec4 kGreen(0, 1, 0, 1);

// Leaves room for shading, which darkens red but adds no green.
bool isRed(const osg::Vec4& color)
{
    return color.r() > 0.5f && color.g() < 0.1f;
}

// Compares blue with red instead of asking for a fixed level, so that lighting matters less.
bool isBlue(const osg::Vec4& color)
{
    return color.b() > color.r() + 0.2f;
}

/// Rises by 1000 m for each degree east, through sea level at Greenwich.
float ramp(double longitude, double /*latitude*/)
{
    // Longitude 2 gives 2000 m and -2 gives -2000 m; beyond 6 degrees the ground stays level at
    // 6000 m either way.
    return float(std::clamp(longitude, -6.0, 6.0) * 1000);
}

} // namespace

TEST(ContourMap, ColoursTheTerrainByHeightAndLeavesModelsAlone)
{
    EffectScene scene(ramp);
    const auto contours = scene.extend("contourmap");
    // Looks down from 1000 km and reads the centre pixel, so each call moves the camera.
    const auto colorAt = [&scene](double longitude) {
        scene.look({longitude, 0, 1e6});
        return scene.centre();
    };

    EXPECT_TRUE(isBlue(colorAt(-2)));
    // Heights of 200 m and 2000 m: the low one must lean to green, the high one to red.
    const osg::Vec4 lowland = colorAt(0.2), highland = colorAt(2);
    EXPECT_GT(lowland.g(), lowland.r() + 0.1f);
    EXPECT_GT(highland.r(), highland.g() + 0.1f);

    // The box stands where the ground is tinted, so its own red shows that models are not
    // recoloured.
    scene.addBox({3, 0, 0}, {5e4, 5e4, 5e4}).setColor(kRed);
    EXPECT_TRUE(isRed(colorAt(3)));
    scene.retract(contours);
    EXPECT_FALSE(isBlue(colorAt(-2)));
}

TEST(Ocean, CoversWhatLiesBelowSeaLevel)
{
    EffectScene scene(ramp);
    // The seabed is at -3000 m here, so this box floats 200 m under the surface. The next one is
    // above the water, 100 m up.
    scene.addBox({-3, 0, -200}, {100, 100, 100}).setColor(kRed);
    scene.addBox({-4, 0, 100}, {100, 100, 100}).setColor(kRed);
    scene.look({-3, 0, 500});
    EXPECT_TRUE(isRed(scene.centre()));

    scene.extend("ocean_simple");
    EXPECT_TRUE(isBlue(scene.centre()));
    scene.look({-4, 0, 500});
    EXPECT_TRUE(isRed(scene.centre()));
    // The ground here is 500 m high, so the sea must not show.
    scene.look({0.5, 0, 1e5});
    EXPECT_FALSE(isBlue(scene.centre()));
}

TEST(VerticalScale, RaisesTheGroundForTheEyeAndForPicking)
{
    EffectScene scene(ramp);
    // The ground is at 1000 m and the box at 2000 m. Scaled by 3, the ground rises to 3000 m and
    // buries the box, while the eye at 10000 m stays above it.
    scene.addBox({1, 0, 2000}, {1000, 1000, 100}).setColor(kRed);
    scene.look({1, 0, 10000});
    EXPECT_TRUE(isRed(scene.centre()));

    Config config;
    config.set("scale", 3);
    scene.mapNode->getTerrainEngine()->addEffect(new VerticalScale(config));
    EXPECT_FALSE(isRed(scene.centre()));

    osg::Vec3d world;
    constexpr float kMiddle = EffectScene::kSize / 2.0f;
    // Picking must meet the raised ground too: 3 * 1000 m, give or take 20.
    ASSERT_TRUE(
        scene.mapNode->getTerrain()->getWorldCoordsUnderMouse(&scene.viewer, kMiddle, kMiddle, world));
    EXPECT_NEAR(world.length() - osg::WGS_84_RADIUS_EQUATOR, 3000, 20);
}

TEST(AutoClipPlane, ShowsWhatIsCloseAndEndsBeyondTheHorizon)
{
    EffectScene scene;
    osg::Camera& camera = *scene.viewer.getCamera();
    // Under OSG's default ratio a far plane thousands of kilometres away holds the near plane
    // kilometres from the eye.
    camera.setNearFarRatio(osg::CullSettings().getNearFarRatio());
    // 3e-5 degrees is about 3.3 m, so this box is right in front of the eye. The big one, over
    // 5000 km off, is what pulls the far plane out.
    scene.addBox({0, 3e-5, 100}, {1, 1, 1}).setColor(kRed);
    scene.addBox({0, 40, 2e6}, {1e5, 1e5, 1e5});
    scene.look({0, 0, 100}, 0, 0);
    EXPECT_FALSE(isRed(scene.centre()));

    scene.mapNode->addCullCallback(new AutoClipPlaneCullCallback(scene.mapNode));
    EXPECT_TRUE(isRed(scene.centre()));
    double fovy = 0, aspect = 0, near = 0, far = 0;
    camera.getProjectionMatrixAsPerspective(fovy, aspect, near, far);
    // The distant box no longer counts, or the far plane would lie beyond 5000 km.
    EXPECT_LT(far, 1e6);
    EXPECT_GT(far, 375e3) << "the highest mountain shows from this far";
}

TEST(LogarithmicDepth, SeparatesDistantSurfacesThatOrdinaryDepthCannot)
{
    for (const bool fragDepth : {false, true}) {
        EffectScene scene;
        // Otherwise OSG would fit the planes to the scene and override the range set on the next
        // line.
        scene.viewer.getCamera()->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
        scene.viewer.getCamera()->setProjectionMatrixAsPerspective(30, 1, 1, 1e7);
        // The lower box is drawn first, and so wins a tie.
        scene.addBox({0, 0, 1e5}, {1e5, 1e5, 1}).setColor(kGreen);
        // The gap is 20 m, seen from 500 km. With the near plane at 1 m, a step of a 24-bit depth
        // buffer there is about 15 km, so both boxes get the same depth.
        scene.addBox({0, 0, 1e5 + 20}, {1e5, 1e5, 1}).setColor(kRed);
        scene.look({0, 0, 6e5});
        EXPECT_FALSE(isRed(scene.centre()));

        LogarithmicDepthBuffer buffer;
        buffer.setUseFragDepth(fragDepth);
        buffer.install(scene.viewer.getCamera());
        EXPECT_TRUE(isRed(scene.centre())) << fragDepth;

        // The triangles of this ground pass behind the eye.
        scene.look({5.01, 5.01, 30}, 30, -20);
        // Row 0 is the bottom of the picture, where the ground nearest the eye should show.
        EXPECT_GT(scene.picture()->getColor(EffectScene::kSize / 2, 0).r(), 0.1f) << fragDepth;
    }
}

TEST(ShadowCaster, ThrowsTheModelsShadowAwayFromTheSun)
{
    EffectScene scene;
    scene.extend("sky_simple", {{"hours", "15"}});
    // The sun is halfway up in the west, so the shadow of this roof is 100 m east of it.
    scene.addBox({0, 0, 100}, {60, 60, 2});
    scene.look({0, 0, 700});
    // Taken before the caster goes in, as the picture that the shadowed one is compared with.
    const auto unshadowed = scene.picture();

    const osg::ref_ptr<ShadowCaster> caster = new ShadowCaster;
    int unit = 0;
    // The unit is reserved with the terrain engine, which fills in the number, so that the shadow
    // map does not take one the terrain uses.
    ASSERT_TRUE(scene.mapNode->getTerrainEngine()->getResources()->reserveTextureImageUnit(unit, "test"));
    caster->setTextureImageUnit(unit);
    caster->setLight(scene.viewer.getLight());
    // Only the models cast shadows, while the whole map, added next, is what they fall on.
    caster->getShadowCastingGroup()->addChild(scene.mapNode->getModelLayerGroup());
    caster->addChild(scene.mapNode);
    scene.viewer.setSceneData(caster);
    const auto shadowed = scene.picture();
    support::keepPicture(*shadowed, "shadow");

    // From 700 m up with a half angle of 15 degrees the picture spans about 375 m.
    const double pixelsPerMetre = EffectScene::kSize / (2 * 700 * std::tan(osg::DegreesToRadians(15.0)));
    // East is to the right, so the middle of the shadow is 100 m worth of columns from the centre.
    // The roof itself stays at the centre.
    const int column = int(EffectScene::kSize / 2.0 + 100 * pixelsPerMetre), row = EffectScene::kSize / 2;
    EXPECT_LT(shadowed->getColor(column, row).r(), 0.6f * unshadowed->getColor(column, row).r());
    const double area = osg::square(60 * pixelsPerMetre);
    // The shadow of the 60 m roof should cover 60 by 60 m. The bound also catches changes
    // elsewhere, such as ground that shadows itself.
    EXPECT_NEAR(support::countDifferentPixels(*unshadowed, *shadowed, 10), area, 0.25 * area);
}
