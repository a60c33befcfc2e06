/*
 * Checks that cameras linked through an IManipulatorObserver follow one another. A camera that
 * moves notifies its observers, and the observer passes the notification on to a camera among its
 * subjects, which takes over the view. The tests cover which camera is chosen, what happens once
 * cameras or the observer are gone, following between a projected map and a globe, and
 * notifications that give no view to follow.
 */
#include "manipulator/CameraRig.h"
#include "manipulator/IManipulatorObserver.h"
#include "manipulator/RecalculateCameraMatrixNotify.h"

using namespace camera_test;
using namespace osgEarth::Util;

namespace {

struct CountsNotifications : IManipulatorObserver
{
    void notifyHandle(INotifyThings* notification, IManipulatorSubject* sender) override
    {
        // Counting comes before forwarding to the base class, which does the actual passing on;
        // without that call no camera would follow.
        ++count;
        IManipulatorObserver::notifyHandle(notification, sender);
    }
    int count = 0;
};

struct OtherNews : INotifyThings
{
    void setHandled(bool handled) override { isHandled = handled; }
    bool handled() const override { return isHandled; }
    bool isHandled = false;
};

osg::ref_ptr<Map3DManipulator> createCameraOn(osg::Node* map)
{
    const osg::ref_ptr<Map3DManipulator> camera = new Map3DManipulator(nullptr);
    camera->setNode(map);
    return camera;
}

} // namespace

TEST(CameraSync, ANotificationMovesOnlyTheFirstOtherCameraThatStillExists)
{
    const auto map = createGlobe();
    auto leader = createCameraOn(map), second = createCameraOn(map), third = createCameraOn(map);
    auto observer = std::make_unique<CountsNotifications>();
    // The leader is registered twice, and the observer must neither be notified twice for one
    // movement nor choose the leader as its own follower.
    for (const auto& camera : {leader, second, third, leader}) {
        camera->addObserver(observer.get());
        observer->addSubject(camera);
    }
    const osg::Matrixd atStart = third->getMatrix();

    leader->zoom(0.0, -0.5);
    leader->rotate(0.1, 0.0);
    EXPECT_EQ(observer->count, 1);
    EXPECT_NEAR(second->getDistance(), leader->getDistance(), 1e-3);
    EXPECT_EQ(third->getMatrix(), atStart);

    // Being a subject does not keep a camera alive, so the next notification skips the destroyed
    // one and reaches the third.
    second = nullptr;
    leader->pan(0.1, 0.0);
    EXPECT_THAT(third->centerMap().vec3d(), IsNear(leader->centerMap().vec3d(), 1e-3));

    leader->removeObserver(observer.get());
    leader->zoom(0.0, 0.1);
    EXPECT_EQ(observer->count, 2);

    // The third camera was not detached from the observer, so its zoom has to cope with an
    // observer that no longer exists.
    observer.reset();
    third->zoom(0.0, 0.1);
}

TEST(CameraSync, AGlobeFollowsAProjectedMap)
{
    CameraRig flat(createProjectedMap()), globe;
    // The site lies on the central meridian of UTM zone 17.
    const Place site{-81.0, 36.1447180988};
    globe.lookAt({site.x + 0.01, site.y}, 90.0, -70.0, 5000.0);
    IManipulatorObserver observer;
    flat.camera->addObserver(&observer);
    observer.addSubject(globe.camera);

    flat.jumpTo(kSite, 0.0, -60.0, 4000.0);
    // The zoom halves the distance from 4000 to 2000, which the globe has to show although it
    // began elsewhere with another heading and distance.
    flat.camera->zoom(0.0, -0.5);

    EXPECT_THAT(globe.focalPoint(), IsNear(globe.worldOf(site), 0.1));
    EXPECT_NEAR(globe.camera->getDistance(), 2000.0, 1.0);
}

TEST(CameraSync, WhatCannotBeFollowedMovesNothing)
{
    const CameraRig rig;
    const osg::Matrixd before = rig.camera->getMatrix();
    OtherNews other;
    RecalculateCameraMatrixNotify withoutMap, atTheSky;
    atTheSky.setSRS(rig.map->getMapSRS());
    // Looks straight up from 1000 m, so the line of sight has no point on the ground to centre on.
    atTheSky.setLookAt(rig.worldOf(kBeijing, 1000.0), rig.worldOf(kBeijing, 2000.0), osg::Z_AXIS);

    for (INotifyThings* news : std::vector<INotifyThings*>{nullptr, &other, &withoutMap, &atTheSky})
        rig.camera->handleFromObserver(news);

    EXPECT_EQ(rig.camera->getMatrix(), before);
    EXPECT_FALSE(other.handled());
    // A notification of the right kind counts as handled even though it moves nothing; one of
    // another type is left unhandled.
    EXPECT_TRUE(atTheSky.handled());
}
