#pragma once

#include <string>
#include <vector>

namespace osg {
class ArgumentParser;
}

namespace osgEarth::Util {

/// What a command line asks to have added to a map and its view. A file or a name is empty when not given.
struct SceneOptions
{
    enum class Readout
    {
        None,
        MapCoordinates,
        DecimalDegrees,
        DegreesMinutesSeconds,
        MGRS
    };

    enum class DepthBuffer
    {
        Ordinary,
        LogarithmicPerVertex,
        LogarithmicPerFragment
    };

    struct UniformRange
    {
        std::string name;
        float minimum = 0;
        float maximum = 0;
    };

    /// Removes the options, with their values, from the arguments. Of one that is repeated the first counts,
    /// but for "--uniform".
    static SceneOptions read(osg::ArgumentParser& arguments);

    Readout readout = Readout::None;
    DepthBuffer depthBuffer = DepthBuffer::Ordinary;
    std::string kmlFile;
    bool kmlList = false;
    std::string imageFolder;
    std::vector<std::string> imageExtensions;
    std::string animationPathFile;
    std::string extension;
    std::vector<UniformRange> uniforms;
    /// Reading "--uniform" ended at one that lacks its values, which is still in the arguments.
    bool hasMalformedUniform = false;
    bool autoClip = false;
    bool activity = false;
    bool ortho = false;
    bool contourMap = false;
    bool inspect = false;
    bool monitor = false;
    bool ocean = false;
    bool shadows = false;
};

/// The value that an option is first given, or an empty text. Every use of the option is removed.
std::string takeValue(osg::ArgumentParser& arguments, const std::string& option);

} // namespace osgEarth::Util
