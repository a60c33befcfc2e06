/*
 * Draws small pictures of a terrain and compares the colours at ground points with what layers,
 * filters and shader probes should give. A test fills map, calls open() to build a node and a
 * fresh viewer from it, and reads pixels with colorAt(). Some tests change layers after open() to
 * see how the tiles in the scene follow. paintWith() needs the viewer, so it has to come after
 * open().
 */
#include "earth/shading/VirtualProgram.h"
#include "support/CapturedLog.h"
#include "terrain_engine/TestMap.h"

#include <osg/Texture2D>

using namespace testmap;

namespace {

/// Moves each channel on to the next: red becomes green.
struct RotateChannels : ColorFilter
{
    std::string getEntryPointFunctionName() const override { return "rotate"; }

    void install(osg::StateSet* stateSet) const override
    {
        // The swizzle reads (b, r, g, a): red (1, 0, 0) becomes (0, 1, 0), and a second pass makes
        // it (0, 0, 1), blue.
        const osg::ref_ptr<osg::Shader> shader = new osg::Shader(
            osg::Shader::FRAGMENT, "#version 330\nvoid rotate(inout vec4 color) { color = color.brga; }");
        shader->setName("rotate");
        VirtualProgram::getOrCreate(stateSet)->setShader(shader);
    }
};

struct Drawing : testing::Test
{
    void TearDown() override { EXPECT_THAT(log.warnings(), testing::IsEmpty()); }

    void open(const Keys& terrainKeys = {}, bool lighting = false)
    {
        // The old viewer goes before the new node is built. A test that wants another map assigns
        // it before calling this.
        viewer.reset();
        viewer.emplace(nodeOf(map, terrainKeys, lighting), 128, 128);
        viewer->aimAt(kMiddle, kOverviewRange);
    }

    osg::Vec4ub colorAt(const osg::Vec3d& point = kMiddle)
    {
        // viewer->colorAt() alone reads without settling; tests call it directly to check a change
        // before tiles are rebuilt.
        viewer->settle();
        return viewer->colorAt(point);
    }

    /// Has an effect paint the terrain with a GLSL expression.
    void paintWith(const std::string& declarations, const std::string& expression)
    {
        // The function sits on the engine's own state set, so it applies to the terrain. It
        // overwrites the colour that the layers gave, so the expression must yield a whole vec4.
        VirtualProgram::getOrCreate(engineOf(viewer->mapNode()).getStateSet())
            ->setFunction("probe",
                          "#version 330\nin vec4 oe_layer_tilec;\n" + declarations +
                              "\nvoid probe(inout vec4 color) { color = " + expression + "; }",
                          ShaderComp::LOCATION_FRAGMENT_COLORING);
    }

    const support::CapturedLog log;
    osg::ref_ptr<Map> map = flatMap();
    std::optional<MapViewer> viewer;
};

/// Red in the south-west, and blue elsewhere.
Source corner(unsigned deepestLevel, double x = 5000, double y = 5000)
{
    Source source = paint(kBlue, deepestLevel);
    // Copies x and y, since the function is called after corner() has returned. A point on the
    // border is blue.
    source->colour = [x, y](double east, double north) { return east < x && north < y ? kRed : kBlue; };
    return source;
}

TEST_F(Drawing, FollowsTheOrderOpacityAndVisibilityOfLayers)
{
    const auto red = addImage(*map, paint(kRed)), green = addImage(*map, paint(kGreen));
    open({{"incremental_update", "true"}, {"color", "#0000ff"}});
    EXPECT_THAT(colorAt(), Shows(kGreen));
    green->setOpacity(0.25f);
    EXPECT_THAT(colorAt(), Shows(kRed * 0.75f + kGreen * 0.25f));

    // The tiles in the scene follow at once, before any has been built again.
    map->moveImageLayer(red, 1);
    EXPECT_THAT(viewer->colorAt(kMiddle), Shows(kRed));
    green->setOpacity(1.0f);
    map->removeImageLayer(red);
    EXPECT_THAT(viewer->colorAt(kMiddle), Shows(kGreen));
    green->setVisible(false);
    EXPECT_THAT(viewer->colorAt(kMiddle), Shows(kBlue));
}

TEST_F(Drawing, LaysTheFirstLayerOverTheGroundOnlyWithBlending)
{
    const Source inset = paint(kRed);
    inset->extent = flatExtent(0, 0, 1500, 1500);
    addImage(*map, inset);
    const osg::Vec3d besideInset(3000, 3000, 0);
    open();
    EXPECT_THAT(colorAt({700, 700, 0}), Shows(kRed));
    // The layer has no image here. With blending the ground's white comes through; without it the
    // pixel is black.
    EXPECT_THAT(colorAt(besideInset), Shows(kWhite));
    open({{"blending", "false"}});
    EXPECT_THAT(colorAt(besideInset), Shows(kBlack));
}

TEST_F(Drawing, ShowsALayerOnlyInItsRangeAndFadesItOutBeyond)
{
    addImage(*map, paint(kRed));
    addImage(*map, paint(kGreen), {{"min_range", "10000"}, {"max_range", "20000"}});
    const osg::Vec4 half = (kRed + kGreen) / 2;
    for (const char* attenuation : {"0", "2000"}) {
        open({{"attenuation_distance", attenuation}});
        const osg::Vec4 justOutside = attenuation == std::string("0") ? kRed : half;
        // With a fade of 2000 m, 9000 and 21000 lie 1000 m outside the range of 10000 to 20000, so
        // green is at half strength; 7000 and 23000 lie 3000 m outside, past the end of the fade.
        // With a fade of 0 green stops at the limits.
        for (const auto& [range, colour] : {std::pair(7000, kRed),
                                            {9000, justOutside},
                                            {15000, kGreen},
                                            {21000, justOutside},
                                            {23000, kRed}}) {
            viewer->aimAt(kMiddle, range);
            EXPECT_THAT(colorAt(), Shows(colour)) << range << " m, fading over " << attenuation;
        }
    }
}

TEST_F(Drawing, FiltersOnlyTheLayerThatHasTheFilter)
{
    const Source inset = paint(kRed);
    inset->extent = flatExtent(0, 0, 4000, 4000);
    const auto filtered = inset->createImageLayer();
    filtered->addColorFilter(new RotateChannels);
    // The second filter proves that each entry in the chain runs: one turn would give green, two
    // give blue.
    filtered->addColorFilter(new RotateChannels);
    addImage(*map, paint(kRed));
    open({{"incremental_update", "true"}});
    map->addImageLayer(filtered);
    EXPECT_THAT(colorAt({2000, 2000, 0}), Shows(kBlue));
    EXPECT_THAT(colorAt(), Shows(kRed));
}

TEST_F(Drawing, LetsEffectsReadASharedLayerFromTheRootTilesOn)
{
    // Invisible, so its colours can reach the picture only through the probe. Its images end at
    // level 1, while the green layer takes the tiles down to level 3.
    const auto shared = addImage(*map, corner(1), {{"shared", "true"}, {"visible", "false"}});
    addImage(*map, paint(kGreen, 3));
    open();
    const std::string texture = *shared->shareTexUniformName(), matrix = *shared->shareTexMatUniformName();
    paintWith("uniform sampler2D " + texture + "; uniform mat4 " + matrix + ";",
              "texture(" + texture + ", (" + matrix + " * oe_layer_tilec).st)");
    EXPECT_THAT(viewer->colorAt({4000, 4000, 0}), Shows(kRed));
    viewer->lookAt(kMiddle, 16000);
    EXPECT_EQ(deepestLevelIn(viewer->mapNode()), 3u);
    // The matrix carries tile coordinates into the ancestor's image. A level 3 tile that starts at
    // 4000 and is 2000 wide gives 0.1 here, which becomes 0.525 of the 8000 wide image, or 4200
    // again.
    EXPECT_THAT(colorAt({4200, 4200, 0}), Shows(kRed));
    EXPECT_THAT(colorAt({6000, 4200, 0}), Shows(kBlue));
}

TEST_F(Drawing, GivesEffectsTheHeightsTheTileAndTheParentsTexture)
{
    // The normal maps take the unit that would otherwise be the elevation's.
    addElevation(*map, relief([](double x, double) { return float(x / 100); }));
    const Source byLevel = paint(kRed);
    addImage(*map, byLevel);
    open({{"normal_maps", "true"}, {"min_normal_map_lod", "9"}});
    engineOf(viewer->mapNode()).requireElevationTextures();
    paintWith("uniform sampler2D oe_terrain_tex; float oe_terrain_getElevation();"
              "vec2 oe_terrain_scaleCoordsToRefLOD(vec2 uv, float level);",
              "vec4(texture(oe_terrain_tex, oe_layer_tilec.st).r / 160.0, oe_terrain_getElevation() / 160.0,"
              "oe_terrain_scaleCoordsToRefLOD(oe_layer_tilec.st, 0.0).y, 1.0)");
    // Heights run from 0 to 160 over a map 16000 wide. At 6000 east both ways of reading the
    // height give 60 / 160 = 0.375. Scaled to level 0, the tile coordinate is the position in the
    // whole map: 12800 / 16000 = 0.8.
    EXPECT_THAT(colorAt({6000, 12800, 60}), Shows(osg::Vec4(0.375f, 0.375f, 0.8f, 1)));

    map = flatMap();
    addImage(*map, corner(2));
    open();
    engineOf(viewer->mapNode()).requireParentTextures();
    // Swapping red and blue tells the parent's texture apart from the layer's normal drawing: the
    // red corner must show blue, and the rest red.
    paintWith(
        "uniform sampler2D oe_layer_tex_parent; uniform mat4 oe_layer_parent_texmat; in vec4 oe_layer_texc;",
        "texture(oe_layer_tex_parent, (oe_layer_parent_texmat * oe_layer_texc).st).bgra");
    EXPECT_THAT(colorAt({4200, 4200, 0}), Shows(kBlue));
    EXPECT_THAT(colorAt({6000, 4200, 0}), Shows(kRed));
}

TEST_F(Drawing, NormalMapsLightReliefThatIsFinerThanTheGrid)
{
    // Ridges of 45 degrees, whose valleys are the only points that the grid of level 1 has.
    addElevation(*map,
                 relief([](double x, double) { return float(250 - std::abs(std::fmod(x, 500) - 250)); }));
    const auto westMinusEastFlank = [&](const char* normalMaps) {
        open({{"normal_maps", normalMaps}, {"max_lod", "1"}}, true);
        // A sky light stays fixed in the world, where a headlight would move with the camera. Each
        // call sets it again because open() made a new viewer.
        viewer->setLightingMode(osg::View::SKY_LIGHT);
        // With w = 0 this is a direction, 45 degrees up in the west. It meets the west flanks at
        // right angles and only grazes the east flanks.
        viewer->getLight()->setPosition({-1, 0, 1, 0});
        viewer->aimAt({4000, 4000, 0}, 2000);
        // The valley is at 4000 and the ridges are at 3750 and 4250, so 4125 is on a west flank
        // and 3875 on an east one, both 125 high.
        return colorAt({4125, 4000, 0}).r() - colorAt({3875, 4000, 0}).r();
    };
    EXPECT_NEAR(westMinusEastFlank("false"), 0, 2);
    EXPECT_GT(westMinusEastFlank("true"), 150);
    support::keepPicture(*viewer->picture(), "normal-map");
}

TEST_F(Drawing, LeavesAHoleForAMaskAndPaintsUpToItsEdge)
{
    map = new Map;
    addImage(*map, corner(8, 10, 50));
    addElevation(*map, relief([](double, double) { return 300.0f; }, 8));
    const std::vector<osg::Vec3d> outline = {{9.9, 49.9, 300}, {10.1, 49.9, 300}, {10.02, 50.1, 300}};
    map->addTerrainMaskLayer(new MaskLayer("pit", map->getSRS(), outline, 3));
    open();
    viewer->lookAt({10, 50, 300}, 60000);
    support::keepPicture(*viewer->picture(), "mask");
    EXPECT_FALSE(viewer->terrainHeightAt(10, 50));
    EXPECT_THAT(colorAt({9.99, 49.95, 300}), Shows(kBlack));
    EXPECT_THAT(colorAt({9.93, 49.89, 300}), Shows(kRed));
    // The eastern edge of the hole slants from 10.1 to 10.02. At 49.96 north it is at 10.076, so
    // 10.09 is just outside.
    EXPECT_THAT(colorAt({10.09, 49.96, 300}), Shows(kBlue));
}

TEST_F(Drawing, PutsMercatorImageryInPlaceWithAndWithoutWarpingIt)
{
    map = new Map;
    constexpr double kRadius = 6378137.0;
    // Puts the corner at 20 east, 60 north in Mercator metres, about (2226390, 8399738).
    const Source source = corner(6, kRadius * osg::DegreesToRadians(20.0),
                                 kRadius * std::log(std::tan(osg::DegreesToRadians(45.0 + 60.0 / 2))));
    source->profile = Profile::sphericalMercator();
    source->imageSize = 64;
    addImage(*map, source);
    for (const char* fastPath : {"true", "false"}) {
        open({{"mercator_fast_path", fastPath}});
        viewer->lookAt({20, 60, 0}, 1e6);
        EXPECT_THAT(colorAt({19.7, 59.85, 0}), Shows(kRed)) << fastPath;
        EXPECT_THAT(colorAt({19.7, 60.15, 0}), Shows(kBlue)) << fastPath;
        EXPECT_THAT(colorAt({20.3, 59.85, 0}), Shows(kBlue)) << fastPath;
    }
}

TEST_F(Drawing, ShowsPatchesWithoutATessellationShaderAndManyLayers)
{
    for (int i = 0; i < 12; ++i)
        addImage(*map, paint(kRed));
    addImage(*map, paint(kGreen), {{"opacity", "0.5"}});
    open({{"gpu_tessellation", "true"}});
    EXPECT_THAT(colorAt(), Shows((kRed + kGreen) / 2));
    EXPECT_TRUE(viewer->terrainHeightAt(100, 100));
}

TEST_F(Drawing, LeavesTheTexturesOfModelsAlone)
{
    addImage(*map, paint(kRed));
    open();
    const osg::ref_ptr<osg::Texture2D> green =
        new osg::Texture2D(paint(kGreen)->createImage({0, 0, 0, map->getProfile()}, nullptr));
    // The same texture before the terrain is drawn and after it, inherited by the terrain too.
    viewer->mapNode().getOrCreateStateSet()->setTextureAttribute(0, green);
    // The bin also places the quad: its western side is at 4000 or 10000, so the centres are at
    // 5000 and 11000 and the middle of the terrain stays uncovered.
    for (const int bin : {-1, 1}) {
        const osg::ref_ptr<osg::Geometry> model =
            osg::createTexturedQuadGeometry({7000 + bin * 3000.0f, 7000, 100}, {2000, 0, 0}, {0, 2000, 0});
        model->getOrCreateStateSet()->setTextureAttributeAndModes(0, green);
        model->getStateSet()->setRenderBinDetails(bin, "RenderBin");
        viewer->mapNode().addChild(model);
    }
    EXPECT_THAT(colorAt(), Shows(kRed));
    EXPECT_THAT(colorAt({5000, 8000, 100}), Shows(kGreen));
    EXPECT_THAT(colorAt({11000, 8000, 100}), Shows(kGreen));
}

TEST_F(Drawing, UpdatesTheImagesOfADynamicLayer)
{
    struct TurnsGreen : osg::Image
    {
        explicit TurnsGreen(const osg::Image& image) : osg::Image(image, osg::CopyOp::DEEP_COPY_ALL) {}
        bool requiresUpdateCall() const override { return true; }
        // Paints one pixel, which is the whole picture because imageSize is 1 below. Without
        // dirty() the texture would not be told to load the new colour.
        void update(osg::NodeVisitor*) override { setColor(kGreen, 0, 0), dirty(); }
    };
    struct Video : ScriptedSource
    {
        osg::ref_ptr<osg::Image> createImage(const TileKey& key, ProgressCallback* progress) override
        {
            const auto still = ScriptedSource::createImage(key, progress);
            return still ? new TurnsGreen(*still) : nullptr;
        }
    };
    const Source video = new Video;
    video->dynamic = true;
    video->imageSize = 1;
    video->deepestLevel = 2;
    addImage(*map, video);
    open();
    EXPECT_THAT(colorAt(), Shows(kGreen));
}

} // namespace
