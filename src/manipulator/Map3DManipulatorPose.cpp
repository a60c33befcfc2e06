// The camera's state: from it to a matrix, and back.

#include "manipulator/CameraGeometry.h"
#include "manipulator/Map3DManipulator.h"

namespace osgEarth::Util {
namespace {

using namespace CameraGeometry;

/// Whatever the settings allow. Outside these metres, rounding leaves nothing of the view axis.
constexpr double kLeastDistance = 1e-3;
constexpr double kGreatestDistance = 1e10;

/// The sine of the latitude, 80°, beyond which north turns too quickly for a moving camera to follow it.
constexpr double kPolarSine = 0.9848;

void report(const EulerAngles& angles, double* azimuth, double* pitch)
{
    if (azimuth)
        *azimuth = angles.azimuth;
    if (pitch)
        *pitch = angles.pitch;
}

} // namespace

osg::Matrixd Map3DManipulator::getMatrix() const
{
    using osg::Matrixd;
    return Matrixd::translate(osg::Vec3d(_screenOffset, _distance)) *
           Matrixd::rotate(_rotation * _tetherRotation) * Matrixd::translate(_positionOffset) *
           Matrixd::rotate(_centerRotation) * Matrixd::translate(_center);
}

osg::Matrixd Map3DManipulator::getInverseMatrix() const
{
    using osg::Matrixd;
    return Matrixd::translate(-_center) * Matrixd::rotate(_centerRotation.inverse()) *
           Matrixd::translate(-_positionOffset) * Matrixd::rotate((_rotation * _tetherRotation).inverse()) *
           Matrixd::translate(-osg::Vec3d(_screenOffset, _distance));
}

void Map3DManipulator::updateCamera(osg::Camera& camera)
{
    releaseVanishedTether();
    if (isTethering())
        updateTether();
    osgGA::CameraManipulator::updateCamera(camera);
}

osgUtil::SceneView::FusionDistanceMode Map3DManipulator::getFusionDistanceMode() const
{
    return osgUtil::SceneView::USE_FUSION_DISTANCE_VALUE;
}

void Map3DManipulator::setByMatrix(const osg::Matrixd& matrix)
{
    if (!established() || !isUsableFrame(matrix))
        return;
    placeCamera(matrix.getTrans(), [&](const osg::Vec3d& eye) {
        osg::Matrixd camera = matrix;
        camera.setTrans(eye);
        if (focusOnTerrainAhead(camera))
            return;
        if (const auto below = terrainAtVertical(eye, reachAcrossScene(eye))) {
            focusOn(*below, camera);
            setWorldRotation(_centerRotation);
        }
    });
}

void Map3DManipulator::setByInverseMatrix(const osg::Matrixd& matrix)
{
    if (isUsableFrame(matrix))
        setByMatrix(osg::Matrixd::inverse(matrix));
}

void Map3DManipulator::setByLookAt(const osg::Vec3d& eye, const osg::Vec3d& center, const osg::Vec3d& up)
{
    const osg::Vec3d look = center - eye;
    placeCamera(eye, [&](const osg::Vec3d& from) {
        lookAtRaw(from, terrainAlong(from, look).value_or(from + look), up);
        clearOffsets();
    });
}

void Map3DManipulator::setByLookAtRaw(const osg::Vec3d& eye, const osg::Vec3d& center, const osg::Vec3d& up)
{
    // The centre stands as given; the eye, if it is under the ground, is lifted looking at it.
    placeCamera(eye, [&](const osg::Vec3d&) { lookAtRaw(eye, center, up); });
}

/// Every placement from outside comes here, with the pose that puts the camera in place from an eye that is
/// clear of the ground. Looked for from an eye under the ground, the focal point would be the underside of
/// the hill, or the far side of the earth. The placement stands: it ends a flight, which would carry the
/// camera on, and the glide of a throw or of a wheel step; a button that is still held goes on from there.
void Map3DManipulator::placeCamera(const osg::Vec3d& eye,
                                   const std::function<void(const osg::Vec3d& eye)>& pose)
{
    endFlight();
    endGlide();
    _askedViewpoint.reset();
    pose(eyeOutOfTerrain(eye));
    recalculateRoll();
    collisionDetect();
}

/// Where terrain avoidance would lift the eye to: straight up, to the least height above the ground.
osg::Vec3d Map3DManipulator::eyeOutOfTerrain(const osg::Vec3d& eye) const
{
    if (!_settings->getTerrainAvoidanceEnabled() || !isFinite(eye))
        return eye;
    const double leastHeight = _settings->getTerrainAvoidanceMinimumDistance();
    const double lift = leastHeight - heightAboveTerrain(eye).value_or(leastHeight);
    return lift > 0.0 ? eye + upAt(eye) * lift : eye;
}

void Map3DManipulator::endGlide()
{
    _throwing = false;
    _task->type = Task::Type::Idle;
}

void Map3DManipulator::lookAtRaw(const osg::Vec3d& eye, const osg::Vec3d& center, const osg::Vec3d& up)
{
    if (!isFinite(eye) || !isFinite(center))
        return;
    const osg::Quat rotation = lookingAlong(center - eye, up, worldRotation());
    setCenterAndFrame(center);
    setDistance((center - eye).length());
    setWorldRotation(rotation);
    recalculateRoll();
}

Map3DManipulator::Pose Map3DManipulator::pose() const
{
    return {_center,         _centerMap, _centerHeight, _centerLocalFrame, _centerRotation,
            _tetherRotation, _rotation,  _distance,     _positionOffset,   _screenOffset};
}

void Map3DManipulator::restore(const Pose& pose)
{
    _center = pose.center;
    _centerMap = pose.centerMap;
    _centerHeight = pose.centerHeight;
    _centerLocalFrame = pose.centerLocalFrame;
    _centerRotation = pose.centerRotation;
    _tetherRotation = pose.tetherRotation;
    _rotation = pose.rotation;
    _distance = pose.distance;
    _positionOffset = pose.positionOffset;
    _screenOffset = pose.screenOffset;
}

void Map3DManipulator::setDistance(double distance)
{
    const double allowed =
        osg::clampBetween(distance, _settings->getMinDistance(), _settings->getMaxDistance());
    if (!std::isnan(allowed))
        _distance = std::clamp(allowed, kLeastDistance, kGreatestDistance);
}

bool Map3DManipulator::createLocalCoordFrame(const osg::Vec3d& point, osg::Matrixd& frame) const
{
    GeoPoint onMap;
    if (!_srs || !onMap.fromWorld(_srs, point))
        return false;
    frame = localFrameAt(point, _centerMap.x());
    return true;
}

osg::Matrixd Map3DManipulator::localFrameAt(const osg::Vec3d& point, double longitudeOnAxis) const
{
    osg::Matrixd frame; // Without a map, the world's axes.
    GeoPoint onMap;
    if (!_srs || !onMap.fromWorld(_srs, point))
        return frame;
    if (isOnEarthAxis(point))
        onMap = GeoPoint(_srs, longitudeOnAxis, onMap.y(), onMap.z());
    onMap.createLocalToWorld(frame);
    return frame;
}

/// Such a point has no longitude of its own, and so no north. It takes the centre's.
bool Map3DManipulator::isOnEarthAxis(const osg::Vec3d& point) const
{
    return isGeographic() && point.x() == 0.0 && point.y() == 0.0;
}

osg::Vec3d Map3DManipulator::upAt(const osg::Vec3d& point) const
{
    osg::Matrixd frame;
    createLocalCoordFrame(point, frame);
    return getUpVector(frame);
}

void Map3DManipulator::setCenter(const osg::Vec3d& point)
{
    setCenterAt(point, _centerMap.x());
}

/// On the earth's axis the centre takes the longitude given, so that north there is that meridian's. Its own
/// former one keeps north where it was, so that a camera that reaches a pole does not turn.
void Map3DManipulator::setCenterAt(const osg::Vec3d& point, double longitudeOnAxis)
{
    _center = point;
    if (_srs && _centerMap.fromWorld(_srs, point)) {
        if (isOnEarthAxis(point))
            _centerMap = GeoPoint(_srs, longitudeOnAxis, _centerMap.y(), _centerMap.z());
        _centerMap.createLocalToWorld(_centerLocalFrame);
    }
    _centerHeight = isGeographic() ? point.length() : point.z();
}

osg::Matrixd Map3DManipulator::getRotation(const osg::Vec3d& point) const
{
    osg::Matrixd frame; // Without a map, the world's axes.
    createLocalCoordFrame(point, frame);
    return osg::Matrixd::rotate(lookingDownOn(frame).inverse());
}

osg::Quat Map3DManipulator::computeCenterRotation(const osg::Vec3d& point) const
{
    return getRotation(point).getRotate().inverse();
}

void Map3DManipulator::setCenterAndFrame(const osg::Vec3d& point)
{
    setCenterAndFrame(point, _centerMap.x());
}

void Map3DManipulator::setCenterAndFrame(const osg::Vec3d& point, double longitudeOnAxis)
{
    setCenterAt(point, longitudeOnAxis);
    _centerRotation = computeCenterRotation(point);
}

/// Carries the camera along with the focal point. It keeps its heading, except near a pole, where that would
/// spin it round: there it keeps its direction over the ground.
void Map3DManipulator::slideCenterTo(const osg::Vec3d& point)
{
    const bool nearPole = isGeographic() && std::abs(unit(_center + point).z()) > kPolarSine;
    const osg::Quat formerFrame = _centerRotation;
    setCenterAndFrame(point);
    if (nearPole)
        _rotation *= twistBetween(formerFrame, _centerRotation);
}

void Map3DManipulator::setWorldRotation(const osg::Quat& rotation)
{
    _rotation = rotation * (_tetherRotation * _centerRotation).inverse();
}

/// Takes on a camera matrix, with a point of its view axis as the focal point.
void Map3DManipulator::focusOn(const osg::Vec3d& point, const osg::Matrixd& camera)
{
    const double formerDistance = _distance;
    setCenterAndFrame(point);
    setDistance((camera.getTrans() - point).length());
    setWorldRotation(rotationOf(camera));
    // The matrix holds the offsets already. Kept, they would move the camera once more.
    clearOffsets();
    // Nor does a new focal point on the same view axis zoom what the host has made orthographic.
    if (_keptOrthographicDistance)
        *_keptOrthographicDistance *= _distance / formerDistance;
}

/// Takes on a camera matrix, if its view axis meets the terrain.
bool Map3DManipulator::focusOnTerrainAhead(const osg::Matrixd& camera)
{
    const auto hit = terrainAlong(camera.getTrans(), lookOf(camera));
    if (hit)
        focusOn(*hit, camera);
    return hit.has_value();
}

void Map3DManipulator::clearOffsets()
{
    _positionOffset = {};
    _screenOffset = {};
}

bool Map3DManipulator::recalculateCenterFromLookVector()
{
    osg::Vec3d eye, target, up;
    if (!intersectLookVector(eye, target, up))
        return false;
    focusOn(target, getMatrix());
    return true;
}

void Map3DManipulator::recalculateCenter(const osg::Matrixd& frame)
{
    if (!_node.valid())
        return;
    // Each search starts a little behind the centre, so that terrain right at it is found.
    constexpr double kOverlap = 0.1;
    const osg::Vec3d reach = axisOf(frame, 2) * (_node->getBound().radius() / 4.0);
    const auto above = terrainBetween(_center - reach * kOverlap, _center + reach);
    const auto below = terrainBetween(_center + reach * kOverlap, _center - reach);
    if (above && (!below || (*above - _center).length2() < (*below - _center).length2()))
        setCenter(*above);
    else if (below)
        setCenter(*below);
}

void Map3DManipulator::recalculateRoll()
{
    _centerRotation = withoutRoll(_centerRotation, getUpVector(_centerLocalFrame));
}

void Map3DManipulator::getEulerAngles(const osg::Quat& rotation, double* azimuth, double* pitch)
{
    report(eulerAnglesOf(rotation), azimuth, pitch);
}

void Map3DManipulator::getCompositeEulerAngles(double* azimuth, double* pitch) const
{
    report(eulerAnglesOf(worldRotation() * _centerLocalFrame.getRotate().inverse()), azimuth, pitch);
}

osg::Quat Map3DManipulator::getQuaternion(double azimuth, double pitch)
{
    return rotationFrom({azimuth, pitch});
}

osg::Quat Map3DManipulator::GetRotation(osg::Vec3d from, osg::Vec3d to)
{
    return rotationBetween(from, to);
}

double Map3DManipulator::clampPitch(double pitch) const
{
    // The settings keep a maximum below the steepest pitch when both limits were asked for below it. Taken as
    // it is, that would turn the camera over; the minimum, which is never beyond that pitch, holds instead.
    const double lowest = osg::DegreesToRadians(_settings->getMinPitch());
    const double highest = std::max(osg::DegreesToRadians(_settings->getMaxPitch()), lowest);
    return osg::clampBetween(pitch, lowest, highest);
}

/// The camera keeps the view that it has, with the roll and the pitch that a node may have given it, even
/// beyond the pitch limits: these bind only what moves it from here.
void Map3DManipulator::collapseTetherRotationIntoRotation()
{
    _rotation = _rotation * _tetherRotation;
    _tetherRotation = osg::Quat();
}

} // namespace osgEarth::Util
