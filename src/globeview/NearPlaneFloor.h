#pragma once

#include <osg/Callback>
#include <osg/observer_ptr>

namespace osgEarth::Util {
class Map3DManipulator;
}

/// A cull callback for a scene's root that keeps the near plane off the eye.
///
/// Near the ground the eye is inside the bounding box of some tile, so OSG puts the near plane as close as
/// the near/far ratio allows: under a millimetre. The depth buffer then cannot tell a roof from the floor.
class NearPlaneFloor : public osg::NodeCallback
{
public:
    explicit NearPlaneFloor(osgEarth::Util::Map3DManipulator* camera);

    void operator()(osg::Node* node, osg::NodeVisitor* visitor) override;

private:
    osg::observer_ptr<osgEarth::Util::Map3DManipulator> _camera;
};
