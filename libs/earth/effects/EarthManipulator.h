#pragma once

#include <osgGA/CameraManipulator>

namespace osgEarth::Util {

/// The base by which a camera manipulator says that it was made for this framework's maps.
class EarthManipulator : public osgGA::CameraManipulator
{
protected:
    ~EarthManipulator() override = default;
};

} // namespace osgEarth::Util
