#pragma once

#include "earth/controls/Control.h"
#include "earth/geo/Viewpoint.h"

namespace osgGA {
class CameraManipulator;
}

namespace osgEarth::Util {

class Map3DManipulator;

/// Flies the camera to a viewpoint when a control is clicked.
class ClickViewpointHandler2 : public Controls::ControlEventHandler
{
public:
    /// A click does nothing unless the manipulator is a Map3DManipulator, and still exists.
    ClickViewpointHandler2(Viewpoint viewpoint, osgGA::CameraManipulator* manipulator);

    void onClick(Controls::Control* control) override;

private:
    Viewpoint _viewpoint;
    osg::observer_ptr<Map3DManipulator> _manipulator;
};

} // namespace osgEarth::Util
