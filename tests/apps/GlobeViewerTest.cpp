// Runs globe-viewer as a user would: with real X input, judged by what it prints and by what the screen
// shows.

#include "platform/WindowPicture.h"
#include "support/Desktop.h"
#include "support/Process.h"
#include "support/TileServer.h"

#include <gmock/gmock.h>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

using support::waitUntil;
using support::xdotool;
using testing::HasSubstr;
using testing::Not;
using Arguments = std::vector<std::string>;

namespace {

// Longitude, latitude, height, heading, pitch and range, in the order of Viewpoint's fields. Tests
// that start here wait for 20, 10 and 3e6, so the numbers must change together.
constexpr const char* kOverAfrica = "--viewpoint=20,10,0,0,-89,3000000";
/// Down on the roof of the sample plant's turbine hall, which then lies in the middle of the window.
constexpr const char* kOverTheHall = "--viewpoint=-84.233598,36.496904,1060,0,-85,300";

Arguments viewerCommand(Arguments arguments)
{
    arguments.insert(arguments.begin(), support::builtFile("bin/globe-viewer"));
    return arguments;
}

struct Viewpoint
{
    // In the order in which the viewer prints them when V is pressed. Angles are in degrees.
    double longitude = 0.0, latitude = 0.0, height = 0.0, heading = 0.0, pitch = 0.0, range = 0.0;
};

struct Colour
{
    int red, green, blue;

    // Both red and blue must stand out from green: (200, 100, 180) passes, while a grey of any
    // brightness and a plain blue do not.
    bool isMagenta() const { return red > green + 25 && blue > green + 25; }
    int differenceFrom(const Colour& other) const
    {
        // The sum over the channels: (10, 20, 30) and (12, 18, 35) differ by 2 + 2 + 5 = 9.
        return std::abs(red - other.red) + std::abs(green - other.green) + std::abs(blue - other.blue);
    }
};

class GlobeViewer : public testing::Test
{
protected:
    GlobeViewer() { support::usePrivateDesktop(); }

    /// With no window manager the window lies at the screen's corner, so both have the same coordinates.
    void start(const Arguments& arguments, const std::string& workingFolder = ".")
    {
        Arguments command = viewerCommand(arguments);
        // The viewer gets its own working folder, and the test's stays as it is. Relative names
        // that the viewer writes to then land in that folder.
        command.insert(command.begin(), {"env", "--chdir", workingFolder});
        // A second start() in the same test replaces the former process, so that one should have
        // been closed by then.
        _viewer.emplace(command);
        // The window's number is kept for the methods that capture, resize or close it. Until the
        // search finds the window the string is empty, and the wait goes on.
        ASSERT_TRUE(waitUntil([&] { return !(_window = xdotool("search --name ^Veltrix.Globe$")).empty(); }));

        // Input is lost until a view has drawn, and the rightmost one is the last to.
        ASSERT_TRUE(waitUntil([&] {
            // The pixel is at half the height and three quarters of the width: in a window of 180
            // x 60 that is index 30 * 180 + 135 = 5535. A failed capture counts as black, and so
            // as not yet drawn.
            const WindowPicture shown = picture();
            const auto pixel =
                shown.pixels.empty() ? 0 : shown.pixels[shown.height / 2 * shown.width + shown.width * 3 / 4];
            return pixel != 0x000000 && pixel != 0xFFFFFF;
        })) << _viewer->errors();
    }

    /// Moves the pointer into another view, and waits until the keyboard has followed it.
    void enterViewAt(int x)
    {
        // The pointer must come from a different view. Within the same one the focus would not
        // change, and the wait below would fail.
        const std::string formerFocus = xdotool("getwindowfocus -f");
        xdotool("mousemove " + std::to_string(x) + " 30");
        ASSERT_TRUE(waitUntil([&] { return xdotool("getwindowfocus -f") != formerFocus; }));

        // OSG drops the keys that come in the same frame as the focus.
        const std::string printed = _viewer->output();
        // The pause gives the answer time to arrive before the output is compared. An answer that
        // came later could be taken by the next viewpoint() for its own.
        ASSERT_TRUE(inputLeadsTo("key v sleep 0.5", [&] { return _viewer->output() != printed; }));
    }

    /// The viewpoint of the view under the pointer, after all the input so far.
    Viewpoint viewpoint()
    {
        // Parsing starts at this length, so that answers to earlier presses are passed over.
        const std::size_t printed = _viewer->output().size();
        xdotool("key v");
        // The newline shows that the line is complete; a part of it could be scanned as fewer or
        // shorter numbers.
        EXPECT_TRUE(waitUntil([&] { return _viewer->output().find('\n', printed) != std::string::npos; }));

        Viewpoint v;
        // This does not end the test: if fewer than six numbers are read, the fields that are left
        // stay 0.
        EXPECT_EQ(std::sscanf(_viewer->output().c_str() + printed, "%lf,%lf,%lf,%lf,%lf,%lf", &v.longitude,
                              &v.latitude, &v.height, &v.heading, &v.pitch, &v.range),
                  6);
        return v;
    }

    template <typename Condition>
    bool cameraComesTo(Condition condition)
    {
        // Each try presses V again, so a camera in flight is measured afresh until it fits or the
        // wait gives up.
        return waitUntil([&] { return condition(viewpoint()); });
    }

    bool cameraArrivesOver(double longitude, double latitude, double range)
    {
        return cameraComesTo([&](const Viewpoint& v) {
            // The tolerance in degrees grows with the range up to a cap: 0.00009 for a range of
            // 300, 0.006 for 20000, and 0.01 for 3e6 instead of 0.9. The range itself may be off
            // by a quarter, so 300 accepts 225 to 375.
            return std::hypot(v.longitude - longitude, v.latitude - latitude) <
                       std::min(range * 3e-7, 0.01) &&
                   std::abs(v.range / range - 1.0) < 0.25;
        });
    }

    /// Repeats some input, which a frame that is slow enough can swallow, until it has had its effect.
    template <typename Condition>
    bool inputLeadsTo(const std::string& input, Condition condition)
    {
        // The input is sent before the condition is looked at, and may be sent several times. A
        // condition must therefore still hold after a repeat, and input that toggles something
        // needs a pause at its end, or the next try would undo it.
        return waitUntil([&] { return xdotool(input).empty() && condition(); });
    }

    // A failed capture becomes an empty picture, which start() treats as not yet drawn. In
    // colourAt() the bounds-checked at() throws on it.
    WindowPicture picture() const { return CaptureWindow(std::stoul(_window)).value_or(WindowPicture()); }

    Colour colourAt(int x, int y) const
    {
        const WindowPicture shown = picture();
        const std::uint32_t pixel = shown.pixels.at(y * shown.width + x);
        // The pixel is 0xRRGGBB: 0x336699 gives 51, 102 and 153.
        return {int(pixel >> 16), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
    }

    void closeAndExpectSuccess()
    {
        // A click on the close button is the user's way out, which must end with code 0. Since the
        // error output must be empty too, a single warning during the run fails the test, so tests
        // that provoke messages close the window themselves.
        support::clickCloseButton(std::stoul(_window));
        EXPECT_EQ(_viewer->wait(), 0);
        EXPECT_EQ(_viewer->errors(), "");
    }

    osg::ref_ptr<osg::Image> screenshot(Arguments arguments) const
    {
        // Repeated calls write to the same file. Earlier images stay valid, because they have been
        // read into memory by then. The result is null if the file cannot be read, which callers
        // check.
        const std::string file = _folder.file("shot.png");
        arguments.insert(arguments.end(), {"--size=240x160", "--screenshot", file});
        support::Process viewer(viewerCommand(arguments));
        EXPECT_EQ(viewer.wait(), 0);
        EXPECT_EQ(viewer.errors(), "");
        return osgDB::readRefImageFile(file);
    }

    // Declared before the process, and so destroyed after it: the folder outlasts the viewer that
    // works in it.
    const support::TempFolder _folder;
    const std::string _sampleMap = support::builtFile("data/sample.earth");
    std::optional<support::Process> _viewer;
    // The X window's number in decimal digits, as xdotool prints it.
    std::string _window;
};

TEST_F(GlobeViewer, OpensOverItsHomeAndFliesToTheModelAndBack)
{
    // An ASSERT inside start() leaves only start(). This wrapper ends the test as well, so that it
    // does not go on without a window.
    ASSERT_NO_FATAL_FAILURE(start({"--size=160x120"}));
    // The range is 19134411, of which a quarter either way is accepted. The same check after Space
    // shows that the camera has come home.
    ASSERT_TRUE(cameraArrivesOver(116.0, 40.0, 3 * 6378137.0));

    xdotool("key m");
    // Adding 84.2333 measures the distance from longitude -84.2333. The range has to fall from
    // some 19 million to below 1000, so passing over the place from high up is not enough.
    ASSERT_TRUE(cameraComesTo([](const Viewpoint& v) {
        return std::hypot(v.longitude + 84.2333, v.latitude - 36.4967) < 0.002 && v.range < 1000.0;
    }));

    xdotool("key space");
    EXPECT_TRUE(cameraArrivesOver(116.0, 40.0, 3 * 6378137.0));
    closeAndExpectSuccess();
}

TEST_F(GlobeViewer, TheCameraFollowsTheMouseAndTheArrowKeys)
{
    ASSERT_NO_FATAL_FAILURE(start({kOverAfrica, "--size=160x120"}));
    ASSERT_TRUE(cameraArrivesOver(20.0, 10.0, 3e6));

    // 30 pixels are 400 km, or 3.7 degrees; dragging the ground to the east looks further west.
    xdotool("mousemove 65 60 mousedown 1 mousemove 80 60 mousemove 95 60");
    // A key that comes in the same frame as the drag is answered before the camera moves.
    EXPECT_TRUE(cameraComesTo([](const Viewpoint& v) { return std::abs(v.longitude - (20.0 - 3.7)) < 0.4; }));
    // The button is held until the drag has been seen to work. The pointer then returns to the
    // middle of the window for the wheel.
    xdotool("mouseup 1 mousemove 80 60");

    const Viewpoint dragged = viewpoint();
    // The checks from here on compare with a viewpoint read just before, and use inequalities, so
    // that repeated input does no harm. From a range of 3000000 the wheel must lead below 2550000.
    EXPECT_TRUE(inputLeadsTo("click 4 sleep 0.3", [&] { return viewpoint().range < 0.85 * dragged.range; }));

    const Viewpoint zoomed = viewpoint();
    EXPECT_TRUE(inputLeadsTo("keydown Up sleep 0.2 keyup Up",
                             [&] { return viewpoint().latitude > zoomed.latitude + 0.2; }));

    const Viewpoint panned = viewpoint();
    xdotool("mousemove 130 60");
    // One millisecond between the clicks makes them a double click. The pointer is 50 pixels right
    // of the middle, so besides halving the range the camera must move east.
    EXPECT_TRUE(inputLeadsTo("click --repeat 2 --delay 1 1 sleep 1",
                             [&] { return viewpoint().range < 0.5 * panned.range; }));
    EXPECT_GT(viewpoint().longitude, panned.longitude + 1.0);
    closeAndExpectSuccess();
}

TEST_F(GlobeViewer, ARightDoubleClickFliesAwayFromThePointClicked)
{
    const std::string bareMap = _folder.write("bare.earth", "<map/>");
    // The viewer is started once for a place north of the equator and once for one south of it.
    for (const char* north : {"40", "-33"}) {
        ASSERT_NO_FATAL_FAILURE(
            start({bareMap, std::string("--viewpoint=116,") + north + ",0,0,-90,20000", "--size=160x120"}));
        ASSERT_TRUE(cameraArrivesOver(116.0, std::stod(north), 20000.0));
        xdotool("mousemove 120 60 sleep 0.5");
        const Viewpoint before = viewpoint();

        // Sent once and not through inputLeadsTo(): a second double click would multiply the range
        // again, to 6.25 times, and the exact ratio below would be missed. From 20000 the camera
        // must come to 50000, give or take 20.
        xdotool("click --repeat 2 --delay 1 3");
        EXPECT_TRUE(cameraComesTo([&](const Viewpoint& v) {
            return std::abs(v.range / before.range - 2.5) < 1e-3;
        })) << north;
        EXPECT_GT(viewpoint().longitude, before.longitude + 0.02)
            << "towards the point clicked, east of the middle";
        closeAndExpectSuccess();
    }
}

TEST_F(GlobeViewer, HoverHighlightsAClickSelectsAndEscapeClears)
{
    ASSERT_NO_FATAL_FAILURE(start({kOverTheHall, "--size=240x160"}));
    ASSERT_TRUE(cameraArrivesOver(-84.233598, 36.496904, 300.0));
    // Close to the middle of the window at (120, 80). Window and screen share their coordinates,
    // so the same pair serves to point at the roof and to read its colour.
    const auto roof = [&] { return colourAt(120, 76); };
    // Magenta has to be ruled out separately: (200, 100, 240) is more than 30 bluer than it is
    // red, and would pass as blue.
    const auto isBlue = [&] { return roof().blue > roof().red + 30 && !roof().isMagenta(); };
    ASSERT_TRUE(waitUntil(isBlue));

    xdotool("mousemove 120 76");
    ASSERT_TRUE(waitUntil([&] { return roof().isMagenta(); }));
    xdotool("mousemove 5 5");
    ASSERT_TRUE(waitUntil(isBlue));

    // Each viewpoint takes a frame, so after a few the screen would show a highlight's end.
    xdotool("mousemove 120 76 click 1 mousemove 5 5");
    for (int frame = 0; frame < 5; ++frame)
        viewpoint();
    // Taken with the pointer in the corner, so the magenta comes from the selection and not from
    // hovering. It is the reference for both presses of X below: the first must change the colour
    // by more than 30, the second bring it back to within 10.
    const Colour selected = roof();
    ASSERT_TRUE(selected.isMagenta());

    xdotool("key x");
    ASSERT_TRUE(waitUntil([&] { return roof().differenceFrom(selected) > 30; }));
    xdotool("key x");
    ASSERT_TRUE(waitUntil([&] { return roof().differenceFrom(selected) < 10; }));
    xdotool("key Escape");
    ASSERT_TRUE(waitUntil(isBlue));

    // The wheel over the model locks the camera, and Space then does not fly home.
    xdotool("mousemove 120 76 click 4 key space");
    // This V comes after the Space, so a flight home would have begun. Home is millions of metres
    // up, and the range here starts at 300.
    EXPECT_LT(viewpoint().range, 1000.0);
    // Escape releases the camera, and the same key now takes it home.
    xdotool("key Escape key space");
    EXPECT_TRUE(cameraComesTo([](const Viewpoint& v) { return v.range > 1e7; }));
    closeAndExpectSuccess();
}

TEST_F(GlobeViewer, SeveralViewsShareTheWindowAndMoveTogether)
{
    const std::string bareMap = _folder.write("bare.earth", "<map/>");
    ASSERT_NO_FATAL_FAILURE(start({_sampleMap, bareMap, bareMap, kOverAfrica, "--size=180x60"}));

    xdotool("windowsize " + _window + " 300 90");
    ASSERT_TRUE(waitUntil([&] { return picture().width == 300; }));
    const Colour border{0, 0, 0};
    // Three views share 300 pixels, so the second has columns 100 to 199. Its outermost columns
    // must be black border, while 97 and 297 lie inside the first and the third view. This shows
    // that the views were laid out anew and not just stretched.
    ASSERT_TRUE(waitUntil([&] {
        return colourAt(100, 20).differenceFrom(border) == 0 &&
               colourAt(199, 20).differenceFrom(border) == 0 && colourAt(97, 20).differenceFrom(border) > 0 &&
               colourAt(297, 2).differenceFrom(border) > 0;
    }));

    // Each position is in a different view from the one before, as enterViewAt() needs. The first
    // view comes last, which leaves the pointer at 40 for the drag.
    for (const int x : {150, 250, 40}) {
        enterViewAt(x);
        ASSERT_TRUE(cameraArrivesOver(20.0, 10.0, 3e6));
    }
    xdotool("mousedown 1 mousemove 50 30 mousemove 70 30");
    // A key that comes in the same frame as the drag is answered before the camera moves.
    ASSERT_TRUE(cameraComesTo([](const Viewpoint& v) { return v.longitude < 17.0; }));
    // Read while the button is still down and the pointer still in the first view. The other two
    // are then compared with it.
    const Viewpoint leader = viewpoint();
    xdotool("mouseup 1");
    for (const int x : {150, 250}) {
        enterViewAt(x);
        EXPECT_NEAR(viewpoint().longitude, leader.longitude, 0.2);
    }
    closeAndExpectSuccess();
}

TEST_F(GlobeViewer, EndsInOrderWhenAnotherProgramDestroysItsWindow)
{
    // The viewer inherits the environment as it starts, so the variable is needed only around
    // start(). It is removed afterwards to keep it from processes started later.
    setenv("LSAN_OPTIONS", "detect_leaks=0", 1); // Mesa cannot free the buffers of a window that is gone
    const std::string bareMap = _folder.write("bare.earth", "<map/>");
    ASSERT_NO_FATAL_FAILURE(start({bareMap, bareMap, bareMap, kOverAfrica, "--size=180x60"}));
    unsetenv("LSAN_OPTIONS");

    xdotool("windowclose " + _window);
    // The errors are printed if the code is wrong, but need not be empty, unlike in
    // closeAndExpectSuccess().
    EXPECT_EQ(_viewer->wait(), 0) << _viewer->errors();
}

TEST_F(GlobeViewer, EndsQuietlyWhenAnotherProgramDestroysItsWindowAsTheMapsOpen)
{
    setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
    const std::string bareMap = _folder.write("bare.earth", "<map/>");
    // start() would wait until a view has drawn, which is too late for this test. Here the window
    // is destroyed as soon as it can be found.
    _viewer.emplace(viewerCommand({bareMap, bareMap, bareMap, "--size=180x60"}));
    unsetenv("LSAN_OPTIONS");
    ASSERT_TRUE(waitUntil([&] { return !(_window = xdotool("search --name ^Veltrix.Globe$")).empty(); }));

    xdotool("windowclose " + _window);
    EXPECT_EQ(_viewer->wait(), 0) << _viewer->errors();
    // Loading that is cut short by the window's end must not be reported as a map that failed.
    EXPECT_THAT(_viewer->errors(), Not(HasSubstr("cannot load")));
}

TEST_F(GlobeViewer, AScreenshotShowsTheMapAndWhatIsHiddenOfIt)
{
    const osg::ref_ptr<osg::Image> africa = screenshot({_sampleMap, "--viewpoint=5,12,0,0,-89,9000000"});
    ASSERT_TRUE(africa);
    EXPECT_EQ(std::pair(africa->s(), africa->t()), std::pair(240, 160));
    // Image rows count from the bottom, so row 120 of 160 is in the northern part of the picture
    // and row 35 in the southern. Sand is more red than blue, and water the reverse.
    const osg::Vec4 sahara = africa->getColor(120, 120);
    const osg::Vec4 gulfOfGuinea = africa->getColor(110, 35);
    EXPECT_GT(sahara.r(), sahara.b());
    EXPECT_LT(gulfOfGuinea.r(), gulfOfGuinea.b());

    const std::string ridge = "--viewpoint=-84.25,36.59,552,0,-89,12000";
    const osg::ref_ptr<osg::Image> whole = screenshot({_sampleMap, ridge});
    const osg::ref_ptr<osg::Image> holed = screenshot({_sampleMap, ridge, "--hide=-84.25,36.59,300"});
    ASSERT_TRUE(whole && holed);
    // Channels run from 0 to 1. The hole, of radius 300, is at the middle of a view from 12000
    // away: the middle pixel must change clearly, and one near the upper left corner hardly at
    // all.
    EXPECT_GT((whole->getColor(120, 80) - holed->getColor(120, 80)).length(), 0.1);
    EXPECT_LT((whole->getColor(3, 156) - holed->getColor(3, 156)).length(), 0.02);
}

TEST_F(GlobeViewer, AScreenshotThatCannotBeWrittenLeavesTheFormerFileAsItWas)
{
    const std::string former = _folder.write("shots/shot.png", "the picture before");
    // As if the disk filled up as the picture was written. The limit is in blocks of 512 bytes.
    support::Process viewer({"sh", "-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"",
                             support::builtFile("bin/globe-viewer"), _sampleMap, "--size=240x160",
                             "--screenshot", former});
    // Eight blocks are 4096 bytes, less than the picture needs. The shell ignores SIGXFSZ, and
    // exec passes that on, so a write beyond the limit returns an error instead of killing the
    // viewer, which can then say why and exit with 1.
    EXPECT_EQ(viewer.wait(), 1);
    EXPECT_EQ(viewer.errors(), "globe-viewer: cannot save " + former + ": File too large\n");
    EXPECT_EQ(support::readFile(former), "the picture before");
    // The former picture is alone in its folder: no partly written file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_folder.file("shots")), {}), 1);
}

TEST_F(GlobeViewer, TheCaptureKeySaysWhereEachPictureWentOrWhyItCouldNot)
{
    // The first picture's name is taken by a folder.
    std::filesystem::create_directories(_folder.file("screen_shot_0_0.jpg"));
    // The working folder is the temporary one, where the folder made above stands in the way of
    // the first name.
    ASSERT_NO_FATAL_FAILURE(start({_sampleMap, kOverAfrica, "--size=180x120"}, _folder.path()));
    const std::regex saved("Saved a picture of the view as (\\S+)\n");
    std::string errors; // which the match points into
    std::smatch match;
    // The press is repeated until some picture has been saved. The refusal of the first name is
    // looked for afterwards, in all that has been printed.
    ASSERT_TRUE(inputLeadsTo("key c sleep 0.5", [&] {
        errors = _viewer->errors();
        return std::regex_search(errors, match, saved);
    })) << _viewer->errors();
    EXPECT_THAT(_viewer->errors(), HasSubstr("Cannot save a picture of the view as " +
                                             _folder.file("screen_shot_0_0.jpg") + ": it is not a file\n"));
    // The match still points into errors, which must not be assigned again before this use.
    const osg::ref_ptr<osg::Image> image = osgDB::readRefImageFile(match[1]);
    ASSERT_TRUE(image) << match[1];
    EXPECT_GT(image->s(), 90); // the view, inside the window's border

    // The other key saves every frame from one press to the next, and tells of them once.
    xdotool("key M");
    ASSERT_TRUE(
        waitUntil([&] { return _viewer->errors().find("until M is pressed again") != std::string::npos; }));
    // The pointer's moves and the pauses between them give the viewer frames to save before the
    // second press ends the series.
    xdotool("mousemove 60 60 sleep 0.3 mousemove 90 60 sleep 0.3 key M");
    const std::regex series("Saved (\\d+) pictures of the view, from (\\S+) to (\\S+)\n");
    ASSERT_TRUE(waitUntil([&] {
        // The new text invalidates the former match, which the search fills again.
        errors = _viewer->errors();
        return std::regex_search(errors, match, series);
    })) << _viewer->errors();
    EXPECT_GE(std::stoi(match[1]), 2);
    for (const std::string file : {match[2], match[3]})
        EXPECT_TRUE(osgDB::readRefImageFile(file)) << file;
    // closeAndExpectSuccess() would fail here, since the messages about the pictures are in the
    // error output.
    support::clickCloseButton(std::stoul(_window));
    EXPECT_EQ(_viewer->wait(), 0);
}

TEST_F(GlobeViewer, TheTextureKeyTakesTheImageryOffTheGroundAndPutsItBack)
{
    // Above the ridge of the sample map, whose ground is green and brown, and white without its imagery.
    ASSERT_NO_FATAL_FAILURE(start({"--viewpoint=-84.2336,36.4969,1060,0,-45,6000", "--size=160x120"}));
    const auto isWhite = [](const Colour& colour) {
        return colour.red > 200 && colour.green > 200 && colour.blue > 200;
    };
    // The imagery has to be there first; ground that is still white would satisfy the next check
    // without the key.
    ASSERT_TRUE(waitUntil([&] { return !isWhite(colourAt(20, 90)); }));
    // The key toggles. The half second lets a press show on the screen before the colour is
    // judged, because another press would put the imagery back.
    EXPECT_TRUE(inputLeadsTo("key t sleep 0.5", [&] { return isWhite(colourAt(20, 90)); }));
    EXPECT_TRUE(inputLeadsTo("key t sleep 0.5", [&] { return !isWhite(colourAt(20, 90)); }));
    closeAndExpectSuccess();
}

TEST_F(GlobeViewer, AModelFileStandsWithZUp)
{
    // A wall, 1 km wide and high, that faces south.
    _folder.write("wall.mtl", "newmtl red\nKa 1 0 0\nKd 1 0 0\n");
    const std::string wall = _folder.write("wall.obj", "mtllib wall.mtl\nusemtl red\nv -500 0 0\nv 500 0 0\n"
                                                       "v 500 0 1000\nv -500 0 1000\nf 1 2 3 4\n");
    // The same from a web server, which the viewer reads with the limits of tiles.
    const osg::ref_ptr<osgDB::Options> asWritten = new osgDB::Options("noRotation");
    // OSG's reader of .obj files turns Y up into Z up unless it is told noRotation. Read this way,
    // the wall keeps the coordinates written above, with its height along Z, in the .osgt copy.
    osgDB::writeNodeFile(*osgDB::readRefNodeFile(wall, asWritten), _folder.file("wall.osgt"));
    const support::TileServer server(support::TileServer::files(_folder.path()));
    for (const std::string& model : {wall, server.url("/wall.osgt")}) {
        const osg::ref_ptr<osg::Image> image =
            screenshot({_folder.write("bare.earth", "<map/>"), "--model", model, "--at=-70,-33,0",
                        "--viewpoint=-70,-33,0,0,-5,4000"});
        ASSERT_TRUE(image) << model;
        const auto isRed = [&](int y) {
            return image->getColor(120, y).r() > 2 * image->getColor(120, y).g();
        };
        // Rows count from the bottom, and the camera looks at the wall's foot, in the middle of
        // the picture. A standing wall covers row 140, above the middle, and leaves row 70 free; a
        // wall lying flat would not reach up so far.
        EXPECT_TRUE(isRed(140)) << model;
        EXPECT_FALSE(isRed(70)) << model;
    }
}

TEST_F(GlobeViewer, SaysInOneMessageWhatItCannotDo)
{
    const auto fifo = [&](const std::string& name) {
        EXPECT_EQ(mkfifo(_folder.file(name).c_str(), 0600), 0);
        return _folder.file(name);
    };
    const std::string bareMap = _folder.write("bare.earth", "<map/>");
    const std::string missingMap = _folder.file("missing.earth");
    // One server hangs up on requests, and the other serves the temporary folder as it is.
    support::TileServer silent(support::TileServer::files(_folder.path()));
    silent.setBehaviour(support::TileServer::HANG_UP);
    support::TileServer pages(support::TileServer::files(_folder.path()));
    const std::string plant = support::readFile(support::builtFile("data/plant.osgb"));
    const auto folder = [&](const std::string& name) {
        std::filesystem::create_directory(_folder.file(name));
        return _folder.file(name);
    };
    // Each command is paired with a text that its message must contain. The entries are evaluated
    // in order and before a command is run, so the files, folders and FIFOs they create are all in
    // place, among them the page.osgb that the second server hands out.
    const std::pair<Arguments, const char*> cases[] = {
        {viewerCommand({bareMap, missingMap}), "missing.earth"},
        {viewerCommand({_folder.write("broken.earth", "<map><image></map>")}), "broken.earth"},
        {viewerCommand({bareMap, "--model", _folder.file("missing.osgb"), "--at=0,0,0"}), "missing.osgb"},
        {viewerCommand({bareMap, "--model", _folder.write("empty.obj", ""), "--at=0,0,0"}),
         "empty.obj: there is nothing in it to draw"},
        {viewerCommand({bareMap, "--model", _folder.write("point.obj", "v 0 0 0\n"), "--at=0,0,0"}),
         "point.obj: there is nothing in it to draw"},
        {viewerCommand({bareMap, "--model", _folder.write("cube.off", "OFF\n0 0 0\n"), "--at=0,0,0"}),
         "cube.off: no reader takes \".off\" files; the formats read are 3dc, 3ds, ac"},
        {viewerCommand({bareMap, "--model", silent.url("/plant.osgb"), "--at=0,0,0"}),
         "plant.osgb: Empty reply from server"},
        // A reader that takes the file but cannot read it says so, and one that breaks down on it takes only
        // the process that checks it down.
        {viewerCommand(
             {bareMap, "--model", _folder.write("cut.osgb", plant.substr(0, 1000000)), "--at=0,0,0"}),
         "cut.osgb: it cannot be read as a .osgb file: its reader breaks down on it"},
        {viewerCommand(
             {bareMap, "--model", _folder.write("page.osgb", "<html>Not here</html>"), "--at=0,0,0"}),
         "page.osgb: it cannot be read as a .osgb file"},
        {viewerCommand({bareMap, "--model", pages.url("/page.osgb"), "--at=0,0,0"}),
         "page.osgb: it cannot be read as a .osgb file"},
        {viewerCommand({bareMap, "--model",
                        _folder.write("bad.ply", "ply\nformat ascii 1.0\nend_header\n1 2\n"), "--at=0,0,0"}),
         "bad.ply: it cannot be read as a .ply file"},
        {viewerCommand({bareMap, "--model", _folder.write("bad.3ds", std::string(3000, 'g')), "--at=0,0,0"}),
         "bad.3ds: it cannot be read as a .3ds file"},
        {viewerCommand({bareMap, "--model", folder("dir.osgb"), "--at=0,0,0"}), "dir.osgb: it is a folder"},
        {viewerCommand({bareMap, "--model", folder("dir"), "--at=0,0,0"}), "dir: it is a folder"},
        // What keeps a picture from being saved is found before a map is even looked for.
        {viewerCommand({missingMap, "--size=40x30", "--screenshot", _folder.file("none/shot.png")}),
         "shot.png: No such file or directory"},
        {viewerCommand({missingMap, "--size=16000x30", "--screenshot", _folder.file("shot.png")}),
         "does not fit on the screen"},
        {viewerCommand({missingMap, "--screenshot", _folder.file("shot.xyz")}), "cannot be written as .xyz"},
        // Opening a FIFO waits for the other end, perhaps for good.
        {viewerCommand({missingMap, "--screenshot", fifo("fifo.png")}), "fifo.png: it is not a file"},
        {viewerCommand({fifo("fifo.earth")}), "fifo.earth: it is not a file"},
        {viewerCommand({bareMap, "--model", fifo("fifo.osgb"), "--at=0,0,0"}), "fifo.osgb: it is not a file"},
        {viewerCommand({"--size", "100", "--screenshot", "shot.png"}), "--size: expected WIDTHxHEIGHT"},
        {viewerCommand({"--viewpoint=1,2,3"}), "--viewpoint"},
        {viewerCommand({"--hide=0,91,5"}), "latitude"},
        {viewerCommand({"--hide=0,0,0"}), "--hide: the radius must be greater than 0"},
        {viewerCommand({"--hide=0,0,-5"}), "--hide: the radius must be greater than 0"},
        // Wider circles hide less than they say, and those beyond a hemisphere the far side of the earth.
        {viewerCommand({"--hide=0,0,1.5e7"}),
         "--hide: the radius must be greater than 0 and at most 9985000"},
        {viewerCommand({"--hide=0,0,1e30"}), "--hide: the radius must be greater than 0 and at most 9985000"},
        {viewerCommand({"--viewpoint=-84.25,36.59,552,0,-45,-5000"}), "--viewpoint: the range must lie"},
        {viewerCommand({"--viewpoint=-84.25,36.59,552,0,-45,0"}), "--viewpoint: the range must lie"},
        {viewerCommand({"--viewpoint=-84.25,36.59,552,0,-45,1e30"}), "--viewpoint: the range must lie"},
        {viewerCommand({"--viewpoint=-84.25,36.59,1e30,0,-45,5000"}), "--viewpoint: the height must lie"},
        {{"env", "--unset=DISPLAY", support::builtFile("bin/globe-viewer")}, "display"},
    };
    for (const auto& [command, subject] : cases) {
        support::Process viewer(command);
        EXPECT_EQ(viewer.wait(), 1) << subject;
        const std::string message = viewer.errors();
        EXPECT_THAT(message, HasSubstr(subject));
        // A single newline means a single line: the cause is neither repeated nor followed by
        // messages from the libraries.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
}

} // namespace
