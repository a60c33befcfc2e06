// Following a node.

#include "earth/core/Notify.h"
#include "manipulator/CameraGeometry.h"
#include "manipulator/Map3DManipulator.h"

namespace osgEarth::Util {

using namespace CameraGeometry;

void Map3DManipulator::setTetherNode(osg::Node* node, double duration)
{
    if (!node) {
        clearViewpoint();
        return;
    }
    Viewpoint target;
    target.setNode(node);
    setViewpoint(target, duration);
}

void Map3DManipulator::setTetherNode(osg::Node* node, double duration, double headingDegrees,
                                     double pitchDegrees, double range)
{
    Viewpoint target;
    target.setNode(node);
    target.heading() = Angle(headingDegrees, Units::DEGREES);
    target.pitch() = Angle(pitchDegrees, Units::DEGREES);
    target.range() = Distance(range, Units::METERS);
    setViewpoint(target, duration);
    OE_WARN << kLogTag << "TODO: call the tether callback\n";
}

osg::Node* Map3DManipulator::getTetherNode() const
{
    return _flightTarget ? _flightTarget->getNode().get() : nullptr;
}

Viewpoint Map3DManipulator::getTetherNodeViewpoint() const
{
    return _flightTarget && isTethering() ? *_flightTarget : Viewpoint();
}

/// Empty for a node that has no place in the world.
std::optional<osg::Matrixd> Map3DManipulator::frameOf(const osg::Node* node)
{
    if (!node || (node->getNumParents() == 0 && !node->asTransform()))
        return std::nullopt;
    const osg::MatrixList frames = node->getWorldMatrices();
    if (frames.empty() || !isFinite(frames.front().getTrans()))
        return std::nullopt;
    return frames.front();
}

void Map3DManipulator::updateTether()
{
    const double progress = setViewpointFrame(_timeNow);
    const osg::Node* node = getTetherNode();
    const auto frame = frameOf(node);
    if (!frame || node->getNumParents() == 0)
        return;

    if (!isSettingViewpoint())
        setCenterAndFrame(frame->getTrans());
    if (isUsableFrame(*frame))
        followRotationOf(*frame, progress);
}

void Map3DManipulator::followRotationOf(const osg::Matrixd& nodeToWorld, double progress)
{
    const osg::Quat nodeRotation = rotationOf(nodeToWorld) * _centerRotation.inverse();
    const TetherMode mode = _settings->getTetherMode();
    // Either is taken on over the flight to the node, so that the camera does not turn in its first frame,
    // and at once afterwards.
    if (mode == TetherMode::CenterAndRotation)
        _tetherRotation.slerp(progress, _flightStartTetherRotation, nodeRotation);
    else if (mode == TetherMode::CenterAndHeading)
        _tetherRotation.slerp(progress, _flightStartTetherRotation, headingOnly(nodeRotation));
    else if (_tetherMode == TetherMode::CenterAndRotation)
        _tetherRotation = headingOnly(nodeRotation); // Just switched off: level the camera.
    _tetherMode = mode;
}

/// The tether does not keep its node alive. Once that is gone, the camera stays where it is.
void Map3DManipulator::releaseVanishedTether()
{
    if (!_flightTarget || isSettingViewpoint() || isTethering())
        return;
    _flightTarget.reset();
    collapseTetherRotationIntoRotation();
    if (_tetherCallback)
        (*_tetherCallback)(nullptr);
}

void Map3DManipulator::reportTetherChange(const osg::Node* formerNode)
{
    if (_tetherCallback && getTetherNode() != formerNode)
        (*_tetherCallback)(getTetherNode());
}

} // namespace osgEarth::Util
