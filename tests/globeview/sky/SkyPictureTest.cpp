/*
 * Renders scenes under skies with different keys and judges them by the colour of the centre or by
 * counting pixels. Tests on the Sky fixture place the camera, then call centreUnder, which
 * replaces the sky and draws a picture. Hours are UTC, so the sun stands over longitude (12 -
 * hours) * 15: 6 hours puts it over 90 degrees east. The first test checks the sun's direction
 * without a picture, and the last one uses a flat, projected map.
 */
#include "earth/effects/Ephemeris.h"
#include "support/CapturedLog.h"
#include "support/EffectScene.h"
#include "support/Files.h"

#include <gmock/gmock.h>
#include <osg/Material>
#include <osg/PolygonMode>
#include <sys/stat.h>

using namespace osgEarth;
using support::EffectScene;

namespace {

using Keys = std::map<std::string, std::string>;

constexpr double kOrbit = 2e7;

float brightness(const osg::Vec4& color)
{
    return (color.r() + color.g() + color.b()) / 3;
}

struct Sky : testing::Test
{
    // Runs after the body of each test, so an unexpected warning fails the test that caused it. A
    // test that provokes warnings must set expectedWarnings before it ends.
    ~Sky() override { EXPECT_THAT(log.warnings(), testing::SizeIs(expectedWarnings)); }

    /// Swaps the sky for one with these keys, and returns the colour in the middle of the picture.
    osg::Vec4 centreUnder(const Keys& keys)
    {
        // There is nothing to retract on the first call. Later calls take the old sky away first,
        // so that two never light the scene together.
        if (sky)
            scene.retract(sky);
        sky = scene.extend("sky_simple", keys);
        return scene.centre();
    }

    // Declared before scene, so that it already exists while the scene is built and outlives it.
    support::CapturedLog log;
    size_t expectedWarnings = 0;
    EffectScene scene;
    osg::ref_ptr<Extension> sky;
};

} // namespace

TEST(Ephemeris, PutsTheSunWhereTheAlmanacDoes)
{
    // The June solstice of 2024, at 20:51 UTC, when the equation of time is -1.8 minutes.
    const osg::Vec3d sun = Util::Ephemeris::at(std::chrono::system_clock::from_time_t(1'718'916'660)).sun;
    EXPECT_NEAR(osg::RadiansToDegrees(std::asin(sun.z())), 23.44, 0.02);
    // The sun moves one degree west in 4 minutes. 20:51 is 531 minutes after noon; less 1.8 that
    // is 529.2, and a quarter of it gives 132.3 degrees west.
    EXPECT_NEAR(osg::RadiansToDegrees(std::atan2(sun.y(), sun.x())), -(8 * 60 + 51 - 1.8) / 4, 0.05);
}

TEST_F(Sky, HoursAmbientAndExposureLightTheGround)
{
    // This ground has noon at 6 hours and midnight at 18, so one camera position serves for both.
    scene.look({90, 0, kOrbit});
    const float noon = brightness(centreUnder({{"hours", "6"}}));
    EXPECT_NEAR(noon, EffectScene::kGrey, 0.05);
    EXPECT_NEAR(brightness(centreUnder({{"hours", "6"}, {"exposure", "0.95"}})), noon / 2, 0.03);
    EXPECT_LT(brightness(centreUnder({{"hours", "18"}, {"ambient", "0"}})), 0.01);
    EXPECT_NEAR(brightness(centreUnder({{"hours", "18"}, {"ambient", "0.5"}})), noon / 2, 0.03);
}

TEST_F(Sky, IsBlueByDayRedAtSunsetAndDarkAtNight)
{
    scene.look({0, 0, 200}, 270, 20);
    const osg::Vec4 day = centreUnder({{"hours", "12"}});
    EXPECT_TRUE(day.b() > 0.6f && day.b() > day.g() && day.g() > day.r() + 0.1f);
    EXPECT_LT(brightness(centreUnder({{"hours", "0"}})), 0.05);

    // By 17.95 hours the sun is 5.95 * 15 = 89.25 degrees from the zenith, just above the western
    // horizon. Looking 8 degrees to the side of west keeps its disc out of the centre.
    scene.look({0, 0, 200}, 262, 1);
    const osg::Vec4 sunset = centreUnder({{"hours", "17.95"}});
    EXPECT_GT(sunset.r(), sunset.b() + 0.2f);

    // At 16 hours the sun is 60 degrees past the zenith, which leaves it 30 above the horizon, due
    // west.
    scene.look({0, 0, 200}, 270, 30);
    EXPECT_GT(brightness(centreUnder({{"hours", "16"}})), 0.99) << "the sun";
}

TEST_F(Sky, HazesDistantGroundOnlyWithAtmosphericLighting)
{
    scene.look({0, 0, 10000}, 0, -5);
    const osg::Vec4 hazy = centreUnder({{"hours", "12"}});
    const osg::Vec4 clear = centreUnder({{"hours", "12"}, {"atmospheric_lighting", "false"}});
    EXPECT_GT(hazy.b(), clear.b() + 0.1f);
    EXPECT_NEAR(clear.b(), clear.r(), 0.03);
}

TEST_F(Sky, RimsTheGlobeWithoutMovingTheClipPlanes)
{
    // The angle from straight down at which a line of sight from 1000 km passes 15 km above the
    // ground, about 60.05 degrees. The centre therefore misses the globe and crosses the air.
    const double grazing = osg::RadiansToDegrees(
        std::asin((osg::WGS_84_RADIUS_EQUATOR + 15e3) / (osg::WGS_84_RADIUS_EQUATOR + 1e6)));
    scene.look({0, 0, 1e6}, 90, grazing - 90);
    scene.viewer.getCamera()->setProjectionMatrixAsPerspective(5, 1, 1, 10);
    EXPECT_EQ(brightness(scene.centre()), 0);
    // Copied after a frame without a sky, because drawing can itself adjust the near and far
    // planes. Rows 2 and 3 of column 2 hold the terms that depend on them.
    const osg::Matrixd projection = scene.viewer.getCamera()->getProjectionMatrix();

    EXPECT_GT(centreUnder({{"hours", "12"}}).b(), 0.5);
    for (const int row : {2, 3})
        EXPECT_FLOAT_EQ(scene.viewer.getCamera()->getProjectionMatrix()(row, 2), projection(row, 2));
}

TEST_F(Sky, ShowsTheStarsOfAFileAndFallsBackFromABadOne)
{
    const support::TempFolder folder;
    scene.look({0, 0, kOrbit}, 0, 90);
    const osg::ref_ptr<osg::Image> black = scene.picture();
    // Compares with a picture taken before there was a sky. Of the stars in two.csv only the one
    // overhead can count, as the nameless one at 270 is behind the camera.
    const auto litPixels = [&](const std::string& file) {
        centreUnder({{"hours", "18"}, {"star_file", file}});
        return support::countDifferentPixels(*black, *scene.picture(), 10);
    };
    // Six hours after the sun, which is at 0, right ascension 90 is over Greenwich.
    EXPECT_EQ(litPixels(folder.write("two.csv", "# stars\nOverhead, 90, 0, 0\n\n, 270, 0, 0\n")), 4);
    EXPECT_GT(brightness(scene.centre()), 0.5);

    EXPECT_GT(litPixels(folder.write("bad.csv", "A, 1, 2, 3\nB, 1, north, 3\n")), 40);
    EXPECT_GT(litPixels(folder.file("missing.csv")), 40);
    // Opening it to read would wait for a writer.
    ASSERT_EQ(mkfifo(folder.file("fifo.csv").c_str(), 0600), 0);
    EXPECT_GT(litPixels(folder.file("fifo.csv")), 40);
    EXPECT_THAT(log.text(),
                testing::ContainsRegex("bad.csv.*line 2.*\n.*missing.csv.*no such file.*\n.*fifo.csv"
                                       ".*not a file"));
    expectedWarnings = 3;
}

TEST_F(Sky, StaysFilledInAWireframeSceneUnlessAllowed)
{
    scene.look({0, 0, 200}, 0, 40);
    centreUnder({{"hours", "12"}});
    const auto filled = scene.picture();
    // OVERRIDE wins over ordinary attributes further down the scene graph, so it reaches the sky
    // unless the sky is protected from it.
    scene.viewer.getCamera()->getStateSet()->setAttribute(
        new osg::PolygonMode(osg::PolygonMode::FRONT_AND_BACK, osg::PolygonMode::LINE),
        osg::StateAttribute::OVERRIDE);
    EXPECT_EQ(support::countDifferentPixels(*filled, *scene.picture()), 0);
    centreUnder({{"hours", "12"}, {"allow_wireframe", "true"}});
    EXPECT_GT(support::countDifferentPixels(*filled, *scene.picture()), 2000);
}

TEST_F(Sky, LeavesAHighlightItsHueByDayAndNight)
{
    auto* magenta = new osg::Material;
    magenta->setColorMode(osg::Material::AMBIENT);
    magenta->setDiffuse(osg::Material::FRONT_AND_BACK, {0.9f, 0, 0.9f, 1});
    scene.addBox({0, 0, 50}, {100, 100, 100}).getOrCreateStateSet()->setAttribute(magenta);
    scene.look({0, 0, 1000});
    for (const char* hours : {"12", "17.9", "0"}) {
        const osg::Vec4 color = centreUnder({{"hours", hours}});
        // With a green of 0.1, red and blue must both exceed 0.3. The floor of 0.2 keeps a nearly
        // black box from passing.
        EXPECT_GT(std::min(color.r(), color.b()), std::max(0.2f, 3 * color.g())) << hours;
    }
}

TEST(FlatSky, HasTheSunOfTheMapsPlaceOnEarth)
{
    // Round 81 degrees west, where noon is at 17:24.
    MapOptions options;
    options.profile() = Profile::create(GeoExtent(SpatialReference::get("EPSG:32617"), 4e5, 1e6, 6e5, 1.2e6));
    EffectScene scene({}, options);
    scene.extend("sky_tarvex", {{"hours", "5.4"}, {"ambient", "0"}});
    scene.look({5e5, 1.1e6, 1e6});
    EXPECT_LT(brightness(scene.centre()), 0.01);

    EffectScene day({}, options);
    day.extend("sky_tarvex", {{"hours", "17.4"}});
    day.look({5e5, 1.1e6, 1e6});
    EXPECT_NEAR(brightness(day.centre()), EffectScene::kGrey, 0.05);
    day.look({5e5, 1.1e6, 500}, 0, 20);
    EXPECT_GT(day.centre().b(), day.centre().r() + 0.2f);
    // On a flat map, 10 degrees down from 20 km meets the ground 113 km to the north, at northing
    // 1.133e6, which is still inside the map's edge at 1.2e6.
    day.look({5e5, 1.02e6, 20000}, 0, -10);
    support::keepPicture(*day.picture(), "flat sky");
    EXPECT_GT(day.centre().b(), EffectScene::kGrey + 0.03f) << "haze";
}
