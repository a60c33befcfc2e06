/*
 * Runs the terrain's services on a fresh MapNode for each test and drives them by hand. Notices of
 * tiles go in through the terrain and come out at a callback during an update traversal, picks go
 * through a camera aimed at a known patch of ground, and releases happen while a viewer draws a
 * frame. The expected points follow from the fixture's geometry, and reference counts show whether
 * an object is still held elsewhere.
 */
#include "SlabEngine.h"
#include "earth/terrain/MapNode.h"
#include "earth/terrain/PickRay.h"
#include "earth/terrain/ResourceReleaser.h"
#include "support/OffscreenViewer.h"

#include <gmock/gmock.h>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osgUtil/UpdateVisitor>

using namespace osgEarth;
using testing::ElementsAre;

namespace {

constexpr double kRadius = 6378137.0;

struct Arrivals : TerrainCallback
{
    void onTileAdded(const TileKey& key, osg::Node*, TerrainCallbackContext&) override
    {
        levels.push_back(key.getLOD());
    }

    std::vector<unsigned> levels;
};

struct ReleaseCounter : osg::Node
{
    // Counts only the calls that name a graphics context. In OSG a null state means all contexts,
    // and such calls can come from outside a draw.
    void releaseGLObjects(osg::State* state) const override { releases += state != nullptr; }

    mutable int releases = 0;
};

class TerrainTest : public testing::Test
{
protected:
    void update()
    {
        osgUtil::UpdateVisitor visitor;
        mapNode->accept(visitor);
    }

    /// Level ground, 2 km across, on the equator at longitude 0.
    void addGround()
    {
        // The large offset is in the matrix, which has doubles, so that the vertices stay small:
        // near 6378137, neighbouring floats are 0.5 m apart.
        auto* place = new osg::MatrixTransform(osg::Matrixd::translate(kRadius, 0, 0));
        place->addChild(osg::createTexturedQuadGeometry({0, -1000, -1000}, {0, 2000, 0}, {0, 0, 2000}));
        engine.addChild(place);
    }

    /// 200 x 200 pixels, straight down on that ground from 100 m.
    static void lookDown(osgViewer::View& view)
    {
        view.getCamera()->setViewport(0, 0, 200, 200);
        // Looking along -x with z up puts +y on the right of the picture and +z at its top.
        view.getCamera()->setViewMatrixAsLookAt({kRadius + 100, 0, 0}, {0, 0, 0}, {0, 0, 1});
    }

    const osg::ref_ptr<MapNode> mapNode = new MapNode;
    // Both references point into mapNode, which therefore has to be declared before them. The cast
    // throws if the map node made another kind of engine.
    SlabEngine& engine = dynamic_cast<SlabEngine&>(*mapNode->getTerrainEngine());
    Terrain& terrain = *mapNode->getTerrain();
};

} // namespace

TEST_F(TerrainTest, ATileIsAnnouncedOnceItIsInTheSceneAndADroppedOneNever)
{
    const osg::ref_ptr<Arrivals> arrivals = new Arrivals;
    terrain.addTerrainCallback(arrivals);
    const osg::ref_ptr<osg::Node> merged = new osg::Node;
    const osg::ref_ptr<osg::Node> dropped = new osg::Node;
    terrain.notifyTileAdded(TileKey(1, 0, 0, Profile::globalGeodetic()), merged);
    terrain.notifyTileAdded(TileKey(2, 0, 0, Profile::globalGeodetic()), dropped);
    update();
    EXPECT_TRUE(arrivals->levels.empty());
    // Only the test's own reference is left, so a waiting notice does not keep its tile alive.
    EXPECT_EQ(dropped->referenceCount(), 1);

    engine.addChild(merged);
    update();
    // The second update would add another 1 to the levels if a notice outlived its announcement.
    update();
    EXPECT_THAT(arrivals->levels, ElementsAre(1));
}

TEST_F(TerrainTest, NoticesOfDroppedTilesDoNotPileUpWithoutUpdates)
{
    // Each notice holds a key, and so a reference to the profile.
    const auto profile = Profile::create(Profile::globalGeodetic()->getExtent());
    for (int i = 0; i < 100; ++i)
        terrain.notifyTileAdded(TileKey(0, 0, 0, profile), osg::ref_ptr<osg::Node>(new osg::Node));
    // One reference is the local variable's, which leaves room for a single waiting notice. Had
    // all 100 been kept, the count would be at least 101.
    EXPECT_LE(profile->referenceCount(), 2);
}

TEST_F(TerrainTest, PicksWhereverTheNearAndFarPlanesWereLeft)
{
    addGround();
    osgViewer::Viewer view;
    lookDown(view);
    // The ground is 100 m away: within the first depth range, beyond the second and fourth, and
    // nearer than the third and fifth. At that distance a 90 degree view is 200 m wide, just like
    // the orthographic ones, so one expected point serves all five.
    for (const osg::Matrixd& projection :
         {osg::Matrixd::perspective(90, 1, 1, 1000), osg::Matrixd::perspective(90, 1, 0.01, 1),
          osg::Matrixd::perspective(90, 1, 1e6, 1e7), osg::Matrixd::ortho(-100, 100, -100, 100, 0, 1),
          osg::Matrixd::ortho(-100, 100, -100, 100, 500, 600)}) {
        view.getCamera()->setProjectionMatrix(projection);
        osg::Vec3d world;
        ASSERT_TRUE(terrain.getWorldCoordsUnderMouse(&view, 150, 75, world));
        // A pixel covers 1 m and the centre is at (100, 100), so (150, 75) lies 50 m along y and
        // -25 m along z.
        EXPECT_LT((world - osg::Vec3d(kRadius, 50, -25)).length(), 1e-3);
    }
}

TEST_F(TerrainTest, PicksBehindTheEyeOnlyWhatAnOrthographicCameraShowsThere)
{
    addGround();
    osgViewer::Viewer view;
    lookDown(view);
    // The eye is now 10 m below the ground and still looks down, so the ground is behind it. The
    // orthographic depth range of -20 to 20 includes that place.
    view.getCamera()->setViewMatrixAsLookAt({kRadius - 10, 0, 0}, {0, 0, 0}, {0, 0, 1});
    osg::Vec3d world;
    view.getCamera()->setProjectionMatrixAsPerspective(90, 1, 1, 1000);
    EXPECT_FALSE(terrain.getWorldCoordsUnderMouse(&view, 100, 100, world));
    view.getCamera()->setProjectionMatrixAsOrtho(-1, 1, -1, 1, -20, 20);
    EXPECT_TRUE(terrain.getWorldCoordsUnderMouse(&view, 100, 100, world));

    // A matrix that flattens everything has no inverse, so no ray can be had from a pixel.
    view.getCamera()->setProjectionMatrix(osg::Matrixd::scale(0, 0, 0));
    EXPECT_FALSE(PickRay::under(&view, 100, 100));
    EXPECT_FALSE(PickRay::under(nullptr, 100, 100));
}

TEST_F(TerrainTest, TheReleaserWorksAtEveryDrawAndAddsNothingToTheBound)
{
    addGround();
    const osg::BoundingSphere bound = engine.getBound();
    const osg::ref_ptr<ResourceReleaser> releaser = new ResourceReleaser;
    engine.addChild(releaser);
    EXPECT_EQ(engine.getBound(), bound);

    support::OffscreenViewer viewer(200, 200);
    lookDown(viewer);
    viewer.setSceneData(mapNode);
    const osg::ref_ptr<ReleaseCounter> tile = new ReleaseCounter;
    // The second frame shows that the releaser works again after its first draw. A count of 1
    // afterwards means that it has let go of the tile.
    for (int frame = 1; frame <= 2; ++frame) {
        releaser->push(tile);
        viewer.frame();
        EXPECT_EQ(tile->releases, frame);
        EXPECT_EQ(tile->referenceCount(), 1);
    }
}

TEST_F(TerrainTest, TextureUnitsGoLowestFirstUntilNoneIsLeft)
{
    TextureCompositor& units = *engine.getResources();
    int unit = -1;
    for (int expected = 0; expected < Registry::capabilities().getMaxGPUTextureUnits(); ++expected) {
        ASSERT_TRUE(units.reserveTextureImageUnit(unit, "test"));
        ASSERT_EQ(unit, expected);
    }
    EXPECT_FALSE(units.reserveTextureImageUnit(unit, "test"));
    // With every unit taken, 3 is the only one that can be handed out again. This needs a limit of
    // at least 4 units.
    units.releaseTextureImageUnit(3);
    EXPECT_TRUE(units.reserveTextureImageUnit(unit, "test"));
    EXPECT_EQ(unit, 3);
}

TEST_F(TerrainTest, OnlyANewRequirementRebuildsTheTerrain)
{
    engine.requireElevationTextures();
    engine.requireElevationTextures();
    EXPECT_EQ(engine.rebuilds, 1);
    EXPECT_TRUE(engine.elevationTexturesRequired());
    EXPECT_FALSE(engine.parentTexturesRequired());
}
