#include "Options.h"

#include "helpers/PathUtil.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iomanip>
#include <sstream>

using namespace osgEarth;

namespace {

constexpr const char* kControls = R"(Mouse:
  left drag                   pan
  middle or left+right drag   turn and tilt
  right drag, wheel           zoom; the wheel over the model locks the camera to it
  double click                fly closer (with Ctrl, or the right button: away)
  hover, click                highlight, select an element (Ctrl+click adds to the selection)

Keys:
  arrows   pan                                 Space    fly home
  m        fly to the model                    v        print the viewpoint
  x        make the selection transparent, or opaque again
  Escape   clear the selection and the camera's lock
  y        hide or show the overlays           u, U     show, print statistics
  w        wire frame, points, filled          b, l, t  back faces, lighting, textures on or off
  c        save a picture of the view          M        start or stop saving every frame)";

constexpr int kMaxWindowSide = 16384;

/// The sample plant stands on a flat top of the ridge that the sample map shows in detail.
const std::vector<double> kSamplePlantPlace{-84.23333, 36.49667, 1035.0};

std::string sampleFile(const char* name)
{
    return std::filesystem::path(PathUtil::getApplicationPath()).parent_path() / "data" / name;
}

/// An option of so many finite numbers, of which the first two are a longitude and a latitude.
CLI::Option* addPlaceOption(CLI::App& app, const std::string& name, std::vector<double>& numbers,
                            const std::string& fields, const std::string& description)
{
    const auto read = [&numbers, name, fields](const std::string& text) {
        std::istringstream stream(text + ',');
        char comma = 0;
        for (double number = 0.0; stream >> number >> comma && comma == ',';)
            numbers.push_back(number);

        const auto fieldCount = [](const std::string& list) {
            return std::count(list.begin(), list.end(), ',') + 1u;
        };
        if (fieldCount(text) != fieldCount(fields) || numbers.size() != std::size_t(fieldCount(fields)))
            throw CLI::ValidationError(name, "expected " + fields + ", not " + text);
        if (std::abs(numbers[1]) > 90.0)
            throw CLI::ValidationError(name, "the latitude must lie between -90 and 90");
    };
    return app.add_option_function<std::string>(name, read, description)->type_name(fields);
}

GeoPoint pointAt(double longitude, double latitude, double height)
{
    return {SpatialReference::wgs84(), longitude, latitude, height};
}

/// The command line as it is read.
struct Arguments
{
    std::vector<std::string> maps;
    std::string model;
    std::vector<double> at;
    std::vector<double> viewpoint;
    std::vector<double> hide;
    std::pair<int, int> size{1280, 800};
    std::string screenshot;
};

void describe(CLI::App& app, Arguments& arguments)
{
    app.footer(kControls);
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return "globe-viewer: " + std::string(error.what()) + "\n";
    });
    app.add_option("maps", arguments.maps,
                   "Earth files, shown side by side; without any, the sample map and plant")
        ->type_name("MAP.earth");
    auto* model =
        app.add_option("--model", arguments.model, "A model file, in metres with z up")->type_name("FILE");
    auto* at = addPlaceOption(app, "--at", arguments.at, "LON,LAT,HEIGHT", "Where the model's origin lies");
    model->needs(at);
    at->needs(model);
    addPlaceOption(app, "--viewpoint", arguments.viewpoint, "LON,LAT,HEIGHT,HEADING,PITCH,RANGE",
                   "What the camera looks at, and from where");
    addPlaceOption(app, "--hide", arguments.hide, "LON,LAT,RADIUS",
                   "Hides the terrain tiles that meet a circle");
    app.add_option("--size", arguments.size, "The window's size in pixels")
        ->delimiter('x')
        ->type_name("WxH")
        ->check(CLI::Range(1, kMaxWindowSide).description(""));
    app.add_option("--screenshot", arguments.screenshot,
                   "Saves the window once everything has loaded, and exits")
        ->type_name("FILE.png");
}

Options optionsFrom(Arguments arguments)
{
    if (arguments.maps.empty()) {
        arguments.maps = {sampleFile("sample.earth")};
        if (arguments.model.empty()) {
            arguments.model = sampleFile("plant.osgb");
            arguments.at = kSamplePlantPlace;
        }
    }

    Options options;
    options.maps = arguments.maps;
    if (const std::vector<double>& at = arguments.at; !at.empty())
        options.model = {arguments.model, pointAt(at[0], at[1], at[2])};
    if (const std::vector<double>& view = arguments.viewpoint; !view.empty())
        options.viewpoint = Viewpoint("Start", view[0], view[1], view[2], view[3], view[4], view[5]);
    if (const std::vector<double>& hide = arguments.hide; !hide.empty())
        options.hiddenTerrain = {pointAt(hide[0], hide[1], 0.0), hide[2]};
    std::tie(options.width, options.height) = arguments.size;
    options.screenshot = arguments.screenshot;
    return options;
}

} // namespace

std::variant<Options, int> parseOptions(int argc, char** argv)
{
    CLI::App app("Shows maps on a globe, with a design model on them. Degrees and metres throughout.",
                 "globe-viewer");
    Arguments arguments;
    describe(app, arguments);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    return optionsFrom(arguments);
}

std::string formatViewpoint(const Viewpoint& viewpoint)
{
    const GeoPoint point = viewpoint.focalPoint()->transform(SpatialReference::wgs84());
    std::ostringstream text;
    text << std::fixed << std::setprecision(7) << point.x() << ',' << point.y() << ',' << std::setprecision(2)
         << point.z() << ',' << viewpoint.heading()->as(Units::DEGREES) << ','
         << viewpoint.pitch()->as(Units::DEGREES) << ',' << viewpoint.range()->as(Units::METERS);
    return text.str();
}
