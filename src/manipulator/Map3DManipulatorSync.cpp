// Leading and following other cameras.

#include "manipulator/CameraGeometry.h"
#include "manipulator/Map3DManipulator.h"
#include "manipulator/RecalculateCameraMatrixNotify.h"

namespace osgEarth::Util {
namespace {

/// Takes a point from the world of one map to that of another.
bool convertWorld(osg::Vec3d& world, const SpatialReference* from, const SpatialReference* to)
{
    GeoPoint point;
    // The point is overwritten only by the last call, so a missing reference on either side leaves
    // it as it was.
    return from && to && point.fromWorld(from, world) && point.transform(to).toWorld(world);
}

} // namespace

void Map3DManipulator::notifyOfMove()
{
    osg::Vec3d eye, target, up;
    // The result can be ignored: when the view axis meets nothing, the target is still a point
    // ahead of the eye, enough to give the direction.
    intersectLookVector(eye, target, up);
    double azimuth = 0.0, pitch = 0.0;
    getCompositeEulerAngles(&azimuth, &pitch);

    RecalculateCameraMatrixNotify notification;
    notification.setLookAt(eye, target, up);
    notification.setEulerAngles(azimuth, pitch);
    notification.setSRS(_srs);
    notifyObserver(&notification);
}

void Map3DManipulator::handleFromObserver(INotifyThings* notification)
{
    auto* move = dynamic_cast<RecalculateCameraMatrixNotify*>(notification);
    if (!move || move->handled())
        return;
    // Marked before the conversions, so a move that fails them is used up too.
    move->setHandled(true);

    osg::Vec3d eye, center, up;
    move->getLookAt(eye, center, up);
    if (!convertWorld(eye, move->getSRS(), _srs) || !convertWorld(center, move->getSRS(), _srs))
        return;
    // This map's ground may lie above the other's eye.
    const osg::Vec3d look = center - eye;
    // The lifted eye serves only this search. With no terrain in sight, the camera stays put.
    if (const auto focalPoint = terrainSeenFrom(eyeOutOfTerrain(eye), look)) {
        const CameraGeometry::EulerAngles own = CameraGeometry::eulerAnglesOf(_rotation);
        placeCamera(eye, [&](const osg::Vec3d&) {
            // Only focal point and distance follow the leader: 3000 m away there is 3000 m here,
            // under this camera's own heading and pitch.
            setLookAt(*focalPoint, own.azimuth, own.pitch, (*focalPoint - eye).length(), {});
        });
    }
}

} // namespace osgEarth::Util
