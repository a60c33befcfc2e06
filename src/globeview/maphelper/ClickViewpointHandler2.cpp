/*
 * Sends the camera on a two-second flight to a stored viewpoint at each click, through a
 * manipulator that it observes without owning.
 */
#include "globeview/maphelper/ClickViewpointHandler2.h"

#include "manipulator/Map3DManipulator.h"

namespace osgEarth::Util {

ClickViewpointHandler2::ClickViewpointHandler2(Viewpoint viewpoint, osgGA::CameraManipulator* manipulator)
    : _viewpoint(std::move(viewpoint)), _manipulator(dynamic_cast<Map3DManipulator*>(manipulator))
{}

void ClickViewpointHandler2::onClick(Controls::Control* /*control*/)
{
    constexpr double kFlightSeconds = 2.0;
    // The lock keeps the manipulator alive for the length of the call.
    if (osg::ref_ptr<Map3DManipulator> manipulator; _manipulator.lock(manipulator))
        manipulator->setViewpoint(_viewpoint, kFlightSeconds);
}

} // namespace osgEarth::Util
