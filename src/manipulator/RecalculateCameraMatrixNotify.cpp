/*
 * Stores the pose that a camera notification carries and hands it back unchanged; the look-at
 * points and the angles are kept separately, and neither is derived from the other, so a sender
 * has to set both.
 */
#include "manipulator/RecalculateCameraMatrixNotify.h"

namespace osgEarth::Util {

void RecalculateCameraMatrixNotify::setLookAt(const osg::Vec3d& eye, const osg::Vec3d& center,
                                              const osg::Vec3d& up)
{
    _eye = eye;
    _center = center;
    _up = up;
}

void RecalculateCameraMatrixNotify::getLookAt(osg::Vec3d& eye, osg::Vec3d& center, osg::Vec3d& up) const
{
    eye = _eye;
    center = _center;
    up = _up;
}

void RecalculateCameraMatrixNotify::setEulerAngles(double azimuth, double pitch)
{
    _azimuth = azimuth;
    _pitch = pitch;
}

void RecalculateCameraMatrixNotify::getEulerAngles(double& azimuth, double& pitch) const
{
    azimuth = _azimuth;
    pitch = _pitch;
}

} // namespace osgEarth::Util
