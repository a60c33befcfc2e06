/*
 * Turns the command line into Options in two steps. First, describe binds each option to a field
 * of Arguments, which the parse fills; place and size options check their text as it is read and
 * throw a ValidationError for what cannot be shown. Then optionsFrom adds the samples if no map
 * was named, and turns the bare numbers into points and a viewpoint. In the other direction,
 * formatViewpoint writes a viewpoint as text that --viewpoint can read again.
 */
#include "Options.h"

#include "helpers/PathUtil.h"
#include "terrainhide/CModifyTerrain.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>

using namespace osgEarth;

namespace {

// Shown below the help. ReviewTool handles m, v, x and Escape, so a change to those keys there
// needs one here too.
constexpr const char* kControls = R"(Mouse:
  left drag                   pan
  middle or left+right drag   turn and tilt
  right drag, wheel           zoom; the wheel over the model locks the camera to it
  double click                fly closer (with Ctrl, or the right button: away)
  hover, click                highlight, select an element (Ctrl+click adds to the selection)

Keys go to the view that was last pointed at or clicked; a window manager may want a click first.
  arrows   pan                                 Space    fly home, unless the camera is locked
  m        fly to the model                    v        print the view's viewpoint, as --viewpoint takes it
  x        make the selection transparent, or opaque again
  Escape   clear the selection and the camera's lock
  y        hide or show the overlays
  u        step through four pages of statistics; the fifth press hides them
  U        print the statistics
  w        wire frame, points, filled          b, l, t  back faces, lighting, textures on or off
  c        save a picture of the view          M        start or stop saving every frame
           (in the working folder, as screen_shot_*.jpg; the viewer says where each went)

Maps given together are shown side by side. Their views share pans and zooms, but each keeps its own turn
and tilt.)";

constexpr int kMaxWindowSide = 16384;

/// The sample plant stands on a flat top of the ridge that the sample map shows in detail.
const std::vector<double> kSamplePlantPlace{-84.23333, 36.49667, 1035.0};

std::string sampleFile(const char* name)
{
    // Starts from the application's path, not from the working folder.
    return std::filesystem::path(PathUtil::getApplicationPath()).parent_path() / "data" / name;
}

// Beyond these the camera shows nothing: the globe is a dot at a range of 1e9 m, and black at 1e30.
constexpr double kLowestHeight = -12000.0; // below the deepest sea floor
constexpr double kHighestHeight = 1e8;
constexpr double kShortestRange = 1.0; // the camera's own least distance
constexpr double kLongestRange = 1e8;

/// The widest circle that --hide takes, in whole metres.
std::string largestRadius()
{
    return std::to_string(std::lround(CModifyTerrain::kLargestRadius));
}

/// Why a field of a place option cannot make a picture, or empty.
std::string complaintAbout(const std::string& field, double value)
{
    // The names are those in the field lists that describe passes on, so a field renamed there
    // loses its check here. LON, HEADING and PITCH have no limits.
    if (field == "LAT" && std::abs(value) > 90.0)
        return "the latitude must lie between -90 and 90";
    if (field == "HEIGHT" && (value < kLowestHeight || value > kHighestHeight))
        return "the height must lie between -12000 and 100000000 metres";
    if (field == "RANGE" && (value < kShortestRange || value > kLongestRange))
        return "the range must lie between 1 and 100000000 metres";
    // Zero is refused, while the largest radius itself is still allowed.
    if (field == "RADIUS" && (value <= 0.0 || value > CModifyTerrain::kLargestRadius))
        return "the radius must be greater than 0 and at most " + largestRadius() +
               " metres, about a quarter of the way round the earth";
    return {};
}

/// An option of so many finite numbers, of which the first two are a longitude and a latitude.
CLI::Option* addPlaceOption(CLI::App& app, const std::string& name, std::vector<double>& numbers,
                            const std::string& fields, const std::string& description)
{
    // Runs during the parse, after addPlaceOption has returned. The name and the fields are
    // therefore copied, while the numbers are a reference to a list that must outlive the parse
    // and be empty at its start.
    const auto read = [&numbers, name, fields](const std::string& text) {
        // With the added comma every number is followed by one, the last too, so a single loop
        // reads them all.
        std::istringstream stream(text + ',');
        char comma = 0;
        // Stops at the first thing that is not a number with a comma after it.
        for (double number = 0.0; stream >> number >> comma && comma == ',';)
            numbers.push_back(number);

        const auto fieldCount = [](const std::string& list) {
            return std::count(list.begin(), list.end(), ',') + 1u;
        };
        // Both counts are needed. "1,2,3,junk" gives three numbers but has four fields, and "1,,3"
        // has three fields but gives only one number.
        if (fieldCount(text) != fieldCount(fields) || numbers.size() != std::size_t(fieldCount(fields)))
            throw CLI::ValidationError(name, "expected " + fields + ", not " + text);
        std::istringstream names(fields);
        std::string field;
        // The counts agree by now, so names and numbers advance in step: for LON,LAT,RADIUS the
        // third number is checked as RADIUS.
        for (const double number : numbers) {
            std::getline(names, field, ',');
            if (const std::string complaint = complaintAbout(field, number); !complaint.empty())
                throw CLI::ValidationError(name, complaint);
        }
    };
    return app.add_option_function<std::string>(name, read, description)->type_name(fields);
}

/// A window's size, as WIDTHxHEIGHT.
CLI::Option* addSizeOption(CLI::App& app, std::pair<int, int>& size)
{
    const auto read = [&size](const std::string& text) {
        std::istringstream stream(text);
        char times = 0;
        // Reading the second number must reach the end of the text, so "1280x800" passes, while
        // "1280x800px" and "1280x800 " with a blank after it do not.
        if (!(stream >> size.first >> times >> size.second) || times != 'x' || !stream.eof())
            throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT, such as 1280x800, not " + text);
        // The stream also accepts signs, so "-5x800" gets as far as this and is refused here.
        for (const int side : {size.first, size.second})
            if (side < 1 || side > kMaxWindowSide)
                throw CLI::ValidationError("--size", "each side must be from 1 to " +
                                                         std::to_string(kMaxWindowSide) + " pixels");
    };
    return app.add_option_function<std::string>("--size", read, "The window's size in pixels")
        ->type_name("WIDTHxHEIGHT");
}

// Takes the longitude first, in the order in which the options are written.
GeoPoint pointAt(double longitude, double latitude, double height)
{
    return {SpatialReference::wgs84(), longitude, latitude, height};
}

/// The command line as it is read.
struct Arguments
{
    std::vector<std::string> maps;
    std::string model;
    // This list and the next two stay empty unless their option is given, which is how optionsFrom
    // tells; otherwise they hold three, six and three numbers.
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
    // Each needs the other, so optionsFrom can take a place as the sign that a model was given
    // too.
    model->needs(at);
    at->needs(model);
    addPlaceOption(app, "--viewpoint", arguments.viewpoint, "LON,LAT,HEIGHT,HEADING,PITCH,RANGE",
                   "What the camera looks at, and from where");
    addPlaceOption(app, "--hide", arguments.hide, "LON,LAT,RADIUS",
                   "Hides the terrain tiles that meet a circle, of at most " + largestRadius() + " m");
    addSizeOption(app, arguments.size);
    app.add_option("--screenshot", arguments.screenshot,
                   "Saves the window once everything has loaded, and exits")
        ->type_name("FILE.png");
}

Options optionsFrom(Arguments arguments)
{
    // A model given without a map goes on the sample map at its own place. The sample plant
    // appears only when neither a map nor a model is given.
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
    // The third number is the radius here, not a height, so the centre gets a height of 0.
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
        // A request for help also ends the parse with an exception. Printing it gives 0, and the
        // various codes of real errors all become EXIT_FAILURE.
        return app.exit(error) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    return optionsFrom(arguments);
}

std::string formatViewpoint(const Viewpoint& viewpoint)
{
    // The focal point, heading, pitch and range must all be set, as each is read without a test.
    const GeoPoint point = viewpoint.focalPoint()->transform(SpatialReference::wgs84());
    std::ostringstream text;
    // Seven decimals of a degree of latitude are about a centimetre on the ground (1e-7 times 111
    // km); heights, angles and ranges get two. Fixed notation keeps large values free of
    // exponents.
    text << std::fixed << std::setprecision(7) << point.x() << ',' << point.y() << ',' << std::setprecision(2)
         << point.z() << ',' << viewpoint.heading()->as(Units::DEGREES) << ','
         << viewpoint.pitch()->as(Units::DEGREES) << ',' << viewpoint.range()->as(Units::METERS);
    return text.str();
}
