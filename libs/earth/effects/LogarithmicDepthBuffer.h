#pragma once

namespace osg {
class Camera;
}

namespace osgEarth::Util {

/// Spreads a perspective camera's depth values by the logarithm of distance, which tells apart surfaces a
/// millimetre apart at 100 m and ten metres apart at 1000 km. Nodes with an osg::Program of their own keep
/// their ordinary depth. What is installed stays on the camera when this object goes.
class LogarithmicDepthBuffer
{
public:
    /// On, depth is exact for every pixel. Off, the default, it is exact only at vertices, which is faster
    /// but lets large triangles near the eye cut through others.
    void setUseFragDepth(bool use) { _useFragDepth = use; }

    void install(osg::Camera* camera) const;

private:
    bool _useFragDepth = false;
};

} // namespace osgEarth::Util
