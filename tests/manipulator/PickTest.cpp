/*
 * Checks what the camera takes hold of when a press or a wheel step lands where several candidates
 * overlap: model geometry, two sets of registered boxes and the terrain. The fixture looks
 * straight down, and its presses report the height of the rotate anchor, so flat roofs at
 * different heights tell by one number which candidate won. Further tests follow the lock that a
 * wheel step over a model sets, and a projected map shows what happens below height zero.
 */
#include "manipulator/CModelBoundingBoxNodeManager.h"
#include "manipulator/CameraRig.h"
#include "manipulator/EarthRotateEvent.h"

#include <osg/Geometry>

using namespace camera_test;

namespace {

// A pixel that the roofs around the middle of the view do not cover.
const osg::Vec2f kBareGround(40.0f, 40.0f);

/// A level square, 100 m wide.
osg::ref_ptr<osg::Node> createRoof(const osg::Matrixd& frame)
{
    const osg::ref_ptr<osg::MatrixTransform> roof = new osg::MatrixTransform(frame);
    // Starting at the corner (-50, -50) centres the square on the origin of the frame.
    roof->addChild(osg::createTexturedQuadGeometry({-50, -50, 0}, {100, 0, 0}, {0, 100, 0}));
    return roof;
}

/// Looks down on a place whose world z is negative.
class Pick : public testing::Test
{
protected:
    Pick() { rig.lookAt(kSantiago, 0.0, -90.0, 1000.0); }
    ~Pick() override { CModelBoundingBoxNodeManager::Release(); }

    osg::ref_ptr<osg::Node> roofAt(double height) { return createRoof(rig.frameAt(kSantiago, height)); }

    double heightOfPress(const osg::Vec2f& pixel = CameraRig::kMiddle)
    {
        // A drag that ends where it began sets the anchor without moving the view.
        rig.drag(Event::LEFT_MOUSE_BUTTON, pixel, pixel, 1);
        return rig.heightAboveGround(rig.camera->getRotateAnchor());
    }

    CameraRig rig;
};

} // namespace

TEST_F(Pick, PrefersTheModelThenTheFirstBoxesThenTheSecondThenTheTerrain)
{
    CModelBoundingBoxNodeManager& boxes = *CModelBoundingBoxNodeManager::Instance();
    EXPECT_NEAR(heightOfPress(), 0.0, 0.1);

    // Candidates are added from the weakest to the strongest, so each press has to overrule the
    // result before it.
    boxes.AddSecondBoundingBoxs(this, {roofAt(400.0)});
    EXPECT_NEAR(heightOfPress(), 400.0, 0.1);

    // The null entry and the roof in Beijing must be passed over. Of the other two the first in
    // the list wins, although the roof at 300 m is nearer to the eye.
    boxes.AddBoundingBoxs(this, {nullptr, createRoof(rig.frameAt(kBeijing)), roofAt(200.0), roofAt(300.0)});
    EXPECT_NEAR(heightOfPress(), 200.0, 0.1);

    rig.designRoot->addChild(roofAt(100.0));
    EXPECT_NEAR(heightOfPress(), 100.0, 0.1);
    EXPECT_FALSE(rig.camera->IsLockMode());
}

TEST_F(Pick, TheWheelOverAModelLocksTheCameraUntilTheHostUnlocksIt)
{
    rig.designRoot->addChild(roofAt(120.0));
    rig.turnWheel(kBareGround, -1);
    EXPECT_FALSE(rig.camera->IsLockMode());

    const osg::Vec2f onRoof = rig.pixelOf(rig.worldOf(kSantiago, 120.0));
    rig.turnWheel(onRoof, 1);
    rig.turnWheel(kBareGround, -1);
    EXPECT_TRUE(rig.camera->IsLockMode());
    // Under the lock even a press beside the roof gives an anchor at the roof's height, not on the
    // ground.
    EXPECT_NEAR(heightOfPress(kBareGround), 120.0, 0.1);

    rig.camera->zoom(0.0, -0.99);
    rig.holdKey(' ', 0.1);
    // Neither the strong zoom nor the space key, which takes an unlocked camera far out, moves the
    // eye off the locked height.
    EXPECT_NEAR(rig.heightAboveGround(rig.eye()), 120.0, 0.1);

    rig.camera->SetLockMode(false, {});
    EXPECT_EQ(rig.camera->getSettings()->getTerrainAvoidanceMinimumDistance(), 30.0);
    rig.holdKey(' ', 0.1);
    EXPECT_GT(rig.camera->getDistance(), 1e7);
}

TEST_F(Pick, ALockedCameraDragsTheModelAndClosesInWithoutPassingThroughIt)
{
    rig.designRoot->addChild(roofAt(500.0));
    rig.turnWheel(CameraRig::kMiddle, 1);
    const osg::Vec3d grabbed = rig.camera->getRotateAnchor();

    const osg::Vec2f to(240, 170);
    rig.drag(Event::LEFT_MOUSE_BUTTON, CameraRig::kMiddle, to);
    EXPECT_THAT(rig.pixelOf(grabbed), IsNear(to, 1.0));

    rig.turnWheel(to, 60);
    EXPECT_THAT(rig.heightAboveGround(rig.eye()), testing::AllOf(testing::Ge(499.9), testing::Lt(510.0)));
    EXPECT_THAT(rig.eye(), IsNear(grabbed, 10.0));
}

TEST_F(Pick, ALockedDragFarFromTheAnchorStillFollowsThePointer)
{
    // The anchor lies several kilometres to the east, while the eye is only 1000 m up.
    rig.camera->SetLockMode(true, rig.worldOf({kSantiago.x + 0.05, kSantiago.y}, 50.0));
    const osg::Vec3d grabbed = rig.groundAt(kBareGround);

    rig.drag(Event::LEFT_MOUSE_BUTTON, kBareGround, CameraRig::kMiddle);

    EXPECT_THAT(rig.pixelOf(grabbed), IsNear(CameraRig::kMiddle, 1.0));
}

TEST(PickOnAProjectedMap, WhatLiesBelowHeightZeroIsMissed)
{
    CameraRig rig(createProjectedMap([](double, double) { return -50.0f; }));
    rig.jumpTo(kSite, 0.0, -90.0, 1000.0);
    const osg::ref_ptr<EarthRotateEvent> pick = new EarthRotateEvent(rig.camera, rig.map, nullptr);
    const auto sunken = createRoof(rig.frameAt(kSite, -10.0)), raised = createRoof(rig.frameAt(kSite, 10.0));
    osg::Vec3d point;

    EXPECT_TRUE(pick->IntersectNodes(rig.viewer, {raised, sunken}, 200, 150, point));
    // Order decides here: the sunken roof comes first and makes the pick a miss, although the
    // raised one covers the same pixel.
    EXPECT_FALSE(pick->IntersectNodes(rig.viewer, {sunken, raised}, 200, 150, point));
    EXPECT_FALSE(rig.camera->screenToWorld(200, 150, rig.viewer, point));
}
