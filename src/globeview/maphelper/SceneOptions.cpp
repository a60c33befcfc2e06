/*
 * Takes the helper's options out of an argument list, one kind after another, and gathers them in
 * a plain structure. Each successful read removes what it matched, so the caller's arguments
 * shrink as this runs, and whatever is left can be read as something else, such as file names.
 * Nothing is applied to a scene here.
 */
#include "globeview/maphelper/SceneOptions.h"

#include "earth/core/StringUtils.h"

#include <osg/ArgumentParser>

namespace osgEarth::Util {
namespace {

bool takeFlag(osg::ArgumentParser& arguments, const std::string& option)
{
    bool given = false;
    // Reads until there is no match, since one read removes a single occurrence and a repeated
    // flag would stay behind.
    while (arguments.read(option))
        given = true;
    return given;
}

/// The choice of the earliest listed flag that is given. All of the flags are removed.
template <typename Choice>
Choice takeChoice(osg::ArgumentParser& arguments, std::initializer_list<std::pair<const char*, Choice>> flags,
                  Choice whenNone)
{
    std::optional<Choice> chosen;
    // takeFlag() must stand first in the condition: were the test of chosen first, it would cut
    // the reading short and leave the later flags in the arguments. Given "--dd --mgrs", the
    // result is MGRS, because it is listed first, and both flags are gone.
    for (const auto& [flag, choice] : flags)
        if (takeFlag(arguments, flag) && !chosen)
            chosen = choice;
    return chosen.value_or(whenNone);
}

std::vector<std::string> takeImageExtensions(osg::ArgumentParser& arguments)
{
    // Commas and semicolons both separate, so "png;jpg" gives png and jpg. An empty list falls
    // back to tif.
    std::vector<std::string> extensions = tokenize(takeValue(arguments, "--image-extensions"), ",;");
    if (extensions.empty())
        extensions.emplace_back("tif");
    return extensions;
}

void takeUniforms(osg::ArgumentParser& arguments, SceneOptions& options)
{
    // A read succeeds only when a name and two numbers follow the option. The loop ends at the
    // first "--uniform" for which they do not, so one that can still be found afterwards is
    // malformed.
    for (SceneOptions::UniformRange range;
         arguments.read("--uniform", range.name, range.minimum, range.maximum);)
        options.uniforms.push_back(range);
    options.hasMalformedUniform = arguments.find("--uniform") >= 0;
}

} // namespace

std::string takeValue(osg::ArgumentParser& arguments, const std::string& option)
{
    std::optional<std::string> first;
    // value_or() keeps the earliest value while the loop goes on removing the repeats: "--kml
    // a.kml --kml b.kml" gives a.kml.
    for (std::string value; arguments.read(option, value);)
        first = first.value_or(value);
    return first.value_or("");
}

SceneOptions SceneOptions::read(osg::ArgumentParser& arguments)
{
    SceneOptions options;
    options.readout = takeChoice(arguments,
                                 {{"--mgrs", Readout::MGRS},
                                  {"--dms", Readout::DegreesMinutesSeconds},
                                  {"--dd", Readout::DecimalDegrees},
                                  {"--coords", Readout::MapCoordinates}},
                                 Readout::None);
    options.autoClip = takeFlag(arguments, "--autoclip");
    options.activity = takeFlag(arguments, "--activity");
    options.depthBuffer = takeChoice(arguments,
                                     {{"--logdepth", DepthBuffer::LogarithmicPerVertex},
                                      {"--logdepth2", DepthBuffer::LogarithmicPerFragment}},
                                     DepthBuffer::Ordinary);
    options.kmlList = takeFlag(arguments, "--kmlui");
    options.kmlFile = takeValue(arguments, "--kml");
    options.imageFolder = takeValue(arguments, "--images");
    options.imageExtensions = takeImageExtensions(arguments);
    options.animationPathFile = takeValue(arguments, "--path");
    options.ortho = takeFlag(arguments, "--ortho");
    options.contourMap = takeFlag(arguments, "--contourmap");
    takeUniforms(arguments, options);
    options.inspect = takeFlag(arguments, "--inspect");
    options.monitor = takeFlag(arguments, "--monitor");
    options.ocean = takeFlag(arguments, "--ocean");
    options.extension = takeValue(arguments, "--extension");
    options.shadows = takeFlag(arguments, "--shadows");
    return options;
}

} // namespace osgEarth::Util
