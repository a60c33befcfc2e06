#pragma once

#include "manipulator/INotifyThings.h"

#include <osg/Vec3d>

namespace osgEarth {
class SpatialReference;
}

namespace osgEarth::Util {

/// Where a camera is after a pan or a zoom.
class VELTRIX_API RecalculateCameraMatrixNotify : public INotifyThings
{
public:
    /// In the world coordinates of the sender's map.
    void setLookAt(const osg::Vec3d& eye, const osg::Vec3d& center, const osg::Vec3d& up);
    void getLookAt(osg::Vec3d& eye, osg::Vec3d& center, osg::Vec3d& up) const;

    /// Radians.
    void setEulerAngles(double azimuth, double pitch);
    void getEulerAngles(double& azimuth, double& pitch) const;

    /// That of the sender's map.
    void setSRS(const SpatialReference* srs) { _srs = srs; }
    const SpatialReference* getSRS() const { return _srs; }

    void setHandled(bool handled) override { _handled = handled; }
    bool handled() const override { return _handled; }

private:
    osg::Vec3d _eye;
    osg::Vec3d _center;
    osg::Vec3d _up;
    double _azimuth = 0.0;
    double _pitch = 0.0;
    const SpatialReference* _srs = nullptr;
    bool _handled = false;
};

} // namespace osgEarth::Util
