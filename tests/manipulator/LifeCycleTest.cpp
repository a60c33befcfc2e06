/*
 * Follows a manipulator from its creation through gaining, changing and losing its scene, and
 * checks its copies and its handling of the projection. The rig's factory matters here: it runs
 * while the new camera has no scene yet, so a test can ask for viewpoints at that stage. Once a
 * scene with a map is set it stays until the node is set to null, and the tests that change scenes
 * go through that step.
 */
#include "manipulator/CameraRig.h"

using namespace camera_test;

namespace {

const Viewpoint kOverSantiago("", kSantiago.x, kSantiago.y, 0.0, 10.0, -60.0, 2e6);

// Counts the tiles that the terrain reports to it, which shows whether it is still listening.
struct CountsTiles : Map3DManipulator
{
    using Map3DManipulator::Map3DManipulator;
    void handleTileAdded(const osgEarth::TileKey&, osg::Node*, osgEarth::TerrainCallbackContext&) override
    {
        ++tiles;
    }
    int tiles = 0;
};

} // namespace

TEST(ManipulatorLifeCycle, StartsWithAViewOfTheWholeMap)
{
    const CameraRig globe;
    // This point is on the equator at 90 degrees west, where x is 0 and y is minus the radius.
    EXPECT_THAT(globe.focalPoint(), IsNear(osg::Vec3d(0.0, -osg::WGS_84_RADIUS_EQUATOR, 0.0), 1e-3));
    EXPECT_NEAR(globe.pitch(), -89.0, 1e-9);
    EXPECT_NEAR(globe.camera->getDistance(), 3.0 * osg::WGS_84_RADIUS_EQUATOR, 1e-3);

    const CameraRig flat(createProjectedMap());
    // The middle of the map's bounds lies under its ground, onto which the focal point goes.
    const osg::Vec3d middle = flat.map->getBound().center();
    EXPECT_THAT(flat.focalPoint(), IsNear(osg::Vec3d(middle.x(), middle.y(), 0.0), 1e-3));
    EXPECT_NEAR(flat.camera->getDistance(), 2.0 * flat.map->getBound().radius(), 1e-3);
}

TEST(ManipulatorLifeCycle, AViewpointRequestedBeforeTheMapIsFlownToFromAboveAndBecomesHome)
{
    CameraRig rig(createGlobe(), [](osgViewer::Viewer* viewer) {
        auto* camera = new Map3DManipulator(viewer);
        camera->applySettings(nullptr);
        camera->setViewpoint(kOverSantiago, 1.0);
        return camera;
    });
    while (rig.camera->isSettingViewpoint()) {
        // The eye must stay above the globe all the way and not cut through it.
        ASSERT_GT(rig.eye().length(), osg::WGS_84_RADIUS_EQUATOR);
        rig.step();
    }
    EXPECT_THAT(rig.focalPoint(), IsNear(rig.worldOf(kSantiago), 1e-3));

    rig.jumpTo(kBeijing, 0.0, -90.0, 1e6);
    rig.camera->home(5.0);
    // The 5.0 given to home() does not stretch the flight, which is over within 1.1 s like the one
    // first asked for.
    rig.run(1.1);
    EXPECT_THAT(rig.focalPoint(), IsNear(rig.worldOf(kSantiago), 1e-3));
}

TEST(ManipulatorLifeCycle, ForgetsTheViewpointAskedForInASceneThatItLeaves)
{
    // The scene is left in two ways: by setting the node to null, or by the group being deleted
    // without the camera being told.
    for (const bool deleted : {false, true}) {
        CameraRig rig(createGlobe(), [&](osgViewer::Viewer* viewer) {
            auto* camera = new Map3DManipulator(viewer);
            osg::ref_ptr<osg::Group> mapless = new osg::Group;
            camera->setNode(mapless);
            camera->setViewpoint(kOverSantiago, 1.0);
            if (deleted)
                mapless = nullptr;
            else
                camera->setNode(nullptr);
            return camera;
        });
        rig.run(1.1);
        EXPECT_THAT(rig.focalPoint(), IsNear(osg::Vec3d(0.0, -osg::WGS_84_RADIUS_EQUATOR, 0.0), 1e-3))
            << deleted;
        // Going away and home again shows that the forgotten viewpoint has not become the home
        // either.
        rig.jumpTo(kBeijing, 0.0, -90.0, 1e6);
        rig.camera->home(0.0);
        rig.run(0.1);
        EXPECT_THAT(rig.focalPoint(), IsNear(osg::Vec3d(0.0, -osg::WGS_84_RADIUS_EQUATOR, 0.0), 1e-3))
            << deleted;
    }
}

TEST(ManipulatorLifeCycle, IgnoresEverythingUntilItsSceneHasAMapAndThenKeepsThatScene)
{
    const osg::ref_ptr<osgViewer::Viewer> viewer = new osgViewer::Viewer;
    const osg::ref_ptr<Map3DManipulator> camera = new Map3DManipulator(viewer);
    const osg::ref_ptr<osg::Group> scene = new osg::Group, other = new osg::Group;
    const osg::ref_ptr<Event> press = new Event;
    press->setEventType(Event::PUSH);
    camera->setNode(scene);

    // The scene is set but has no map, so none of the calls up to the comparison may change the
    // matrix.
    const osg::Matrixd before = camera->getMatrix();
    EXPECT_FALSE(camera->handle(*press, *viewer));
    camera->setByMatrix(osg::Matrixd::translate(1.0, 2.0, 3.0));
    camera->pan(0.1, 0.1);
    camera->zoom(0.1, 0.1);
    EXPECT_EQ(camera->getMatrix(), before);

    // The map comes into a scene that was set earlier, and the next event has to find it without
    // another setNode().
    scene->addChild(createGlobe());
    EXPECT_TRUE(camera->handle(*press, *viewer));

    // With a map found, a direct change of scene is ignored. Only after a null does the other one
    // take hold.
    camera->setNode(other);
    EXPECT_EQ(camera->getNode(), scene);
    camera->setNode(nullptr);
    camera->setNode(other);
    EXPECT_EQ(camera->getNode(), other);
}

TEST(ManipulatorLifeCycle, StopsListeningToTheTerrainThatItLeft)
{
    CameraRig rig;
    // This second manipulator listens to the rig's map without a viewer, while the rig's own
    // camera does the moving.
    const osg::ref_ptr<CountsTiles> listener = new CountsTiles(nullptr);
    listener->setNode(rig.map);
    // A copy shares the callback, and must not take it along when it goes.
    osg::ref_ptr<Map3DManipulator>(new Map3DManipulator(*listener)) = nullptr;
    rig.jumpTo(kBeijing, 0.0, -90.0, 5e6);
    rig.viewer->settle();
    // Reads the count and resets it. It must be above zero here, or the zero at the end would
    // prove nothing.
    EXPECT_GT(std::exchange(listener->tiles, 0), 0);

    const auto otherMap = createGlobe();
    listener->setNode(nullptr);
    listener->setNode(otherMap);
    // A new place makes the old map load new tiles, which the listener must no longer hear of.
    rig.jumpTo(kSantiago, 0.0, -90.0, 1e6);
    rig.viewer->settle();
    EXPECT_EQ(listener->tiles, 0);
}

TEST(ManipulatorLifeCycle, DoesNotKeepItsViewAlive)
{
    auto rig = std::make_unique<CameraRig>();
    // Gives the camera a past with events and motion, which may leave references behind.
    rig->turnWheel(CameraRig::kMiddle, 1);
    const osg::ref_ptr<Map3DManipulator> camera = rig->camera;
    // Observer pointers do not keep their objects alive, so they tell whether the camera does.
    const osg::observer_ptr<osgViewer::Viewer> viewer = rig->viewer.get();
    const osg::observer_ptr<osg::Node> map = rig->map.get();

    rig.reset();

    EXPECT_FALSE(viewer.valid());
    EXPECT_FALSE(map.valid());
    // The camera outlives its scene here, so these calls must do without one and leave a usable
    // matrix.
    camera->pan(0.1, 0.0);
    camera->rotate(0.1, 0.0);
    camera->zoom(0.0, 0.1);
    EXPECT_TRUE(camera->getMatrix().valid());
}

TEST(ManipulatorLifeCycle, ACopyForAnotherViewerHasItsOwnSettingsAndNoScene)
{
    const CameraRig rig;
    rig.camera->getSettings()->setMouseSensitivity(3.0);

    const osg::ref_ptr<Map3DManipulator> copy = new Map3DManipulator(*rig.camera, nullptr);
    // Changed after the copy was made: settings shared by both would read 4.0 there.
    rig.camera->getSettings()->setMouseSensitivity(4.0);

    EXPECT_EQ(copy->getSettings()->getMouseSensitivity(), 3.0);
    EXPECT_EQ(copy->getNode(), nullptr);
}

TEST(ManipulatorLifeCycle, AnOrthographicViewShowsAsMuchAsTheLastPerspectiveOneWould)
{
    CameraRig rig;
    osg::Camera& lens = *rig.viewer->getCamera();
    // For a symmetric orthographic projection this is half the height in metres, for a perspective
    // the tangent of half its vertical angle.
    const auto halfHeight = [&] { return 1.0 / lens.getProjectionMatrix()(1, 1); };
    lens.setProjectionMatrixAsPerspective(45.0, 4.0 / 3.0, 1.0, 10.0);
    rig.jumpTo(kBeijing, 0.0, -90.0, 1000.0);

    lens.setProjectionMatrixAsOrtho(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
    // With tracking off the projection is left alone, so the half height stays 1.
    rig.camera->getSettings()->setOrthoTracksPerspective(false);
    rig.step();
    EXPECT_DOUBLE_EQ(halfHeight(), 1.0);

    rig.camera->getSettings()->setOrthoTracksPerspective(true);
    rig.step();
    // Half of 45 degrees is PI / 8, so at 1000 m the view reaches about 414 m up from its middle.
    EXPECT_NEAR(halfHeight(), 1000.0 * std::tan(osg::PI / 8.0), 1e-6);
    EXPECT_NEAR(1.0 / lens.getProjectionMatrix()(0, 0), halfHeight() * 4.0 / 3.0, 1e-6);

    // Extents that the host keeps stand, and scale as the camera zooms, until it is a perspective again.
    lens.setProjectionMatrixAsOrtho(-2.0, 2.0, -1.0, 1.0, 1.0, 10.0);
    rig.camera->keepOrthographicExtents();
    rig.step();
    EXPECT_DOUBLE_EQ(halfHeight(), 1.0);
    // A delta of 1 doubles the range, and the kept extents with it: the half height goes from 1 to
    // 2 and the half width from 2 to 4.
    rig.camera->zoom(0.0, 1.0);
    rig.step();
    EXPECT_NEAR(halfHeight(), 2.0, 1e-9);
    EXPECT_NEAR(1.0 / lens.getProjectionMatrix()(0, 0), 4.0, 1e-9);
    lens.setProjectionMatrixAsPerspective(45.0, 4.0 / 3.0, 1.0, 10.0);
    // The camera has to see the perspective in a frame of its own, which ends the keeping of the
    // extents.
    rig.step();
    lens.setProjectionMatrixAsOrtho(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
    rig.step();
    // The zoom above has changed the range, so it is read back and not taken as 1000.
    EXPECT_NEAR(halfHeight(), rig.camera->getDistance() * std::tan(osg::PI / 8.0), 1e-6);
}
