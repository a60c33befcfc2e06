// Closing a view while its reads wait: for a tile server that has stopped answering, for the lookup of a
// server's name that never gets an answer, or for a remote raster that GDAL reads itself, range by range,
// from a server that holds its requests or trickles its answers.

#include "globeview/IGlobeViewFactory.h"
#include "globeview/TestHost.h"
#include "manipulator/Map3DManipulator.h"
#include "support/Desktop.h"
#include "support/Rasters.h"
#include "support/StalledLookups.h"
#include "support/TileServer.h"

#include <gmock/gmock.h>
#include <osg/Image>
#include <osg/Observer>
#include <osgDB/DatabasePager>
#include <osgDB/WriteFile>
#include <osgViewer/Viewer>

#include <atomic>
#include <cstring>
#include <future>
#include <iostream>
#include <optional>

using namespace std::chrono_literals;
using support::pumpUntil;
using support::TileServer;
namespace StalledLookups = support::StalledLookups;
using Clock = std::chrono::steady_clock;

namespace {

/// How long closing a view may hold up anything else, and the process's exit. A read that waits for the
/// server holds either up for eight seconds or more, and one that waits for a name for ten. On a quiet
/// machine each wait is under 50 ms, but a machine loaded far beyond its processors, under a sanitizer, took
/// up to 680 ms. The exit's bound leaves room for LeakSanitizer's scan of the heap there, which took over a
/// second.
constexpr auto kLongestWait = 2s;
constexpr auto kLongestExit = 3s;
/// Of the four pager threads that read from the network, this many wait for the server as the view closes.
constexpr int kStalledReads = 3;
/// Both pager threads that read files wait for GDAL's fetches of a remote raster.
constexpr int kStalledRasterReads = 2;
constexpr auto kDeletionUnderWay = 100ms;
/// The view's deletion waits for its pager's threads, which stop as soon as their reads see the cancellation.
constexpr auto kLongestDeletion = 3s;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

/// Notes when each frame of a view has been drawn.
struct FrameTimes : osg::Camera::DrawCallback
{
    void operator()(osg::RenderInfo&) const override
    {
        const std::lock_guard lock(mutex);
        times.push_back(Clock::now());
    }

    /// The longest time without a frame from the start on, up to now.
    Clock::duration longestGapSince(Clock::time_point start) const
    {
        const std::lock_guard lock(mutex);
        Clock::time_point last = start;
        Clock::duration longest{};
        for (const Clock::time_point time : times) {
            if (time < start)
                continue;
            longest = std::max(longest, time - last);
            last = time;
        }
        return std::max(longest, Clock::now() - last);
    }

    mutable std::mutex mutex;
    mutable std::vector<Clock::time_point> times;
};

/// Notes when an object is deleted, on whichever thread deletes it.
struct Deletion : osg::Observer
{
    void objectDeleted(void*) override { ticks = Clock::now().time_since_epoch().count(); }
    bool happened() const { return ticks != 0; }
    Clock::time_point time() const { return Clock::time_point(Clock::duration(ticks.load())); }

    std::atomic<Clock::rep> ticks{0};
};

/// A blank picture, as a PNG file holds it.
std::string blankTile(const support::TempFolder& folder)
{
    const osg::ref_ptr<osg::Image> picture = new osg::Image;
    picture->allocateImage(256, 256, 1, GL_RGB, GL_UNSIGNED_BYTE);
    osgDB::writeImageFile(*picture, folder.file("tile.png"));
    return support::readFile(folder.file("tile.png"));
}

/// A tiled GeoTIFF with overviews, as a file server holds it.
std::string remoteRaster(const support::TempFolder& folder)
{
    const std::string raster = folder.file("big.tif");
    support::runTool("gdal_translate -q -outsize 4096 2048 -co TILED=YES",
                     {support::builtFile("data/world.tif"), raster});
    support::runTool("gdaladdo -q", {raster, "2", "4", "8"});
    return support::readFile(raster);
}

/// What the reads of the view that closes wait for.
enum class Stall
{
    SERVER,         ///< The tile server has taken the requests and sends nothing.
    NAME_LOOKUP,    ///< The tile server sends each request on to a new name, as a content network may.
    RASTER_SERVER,  ///< GDAL reads a remote raster itself, and its server sends nothing.
    RASTER_TRICKLE, ///< The same, and the server sends its answers at 150 bytes a second.
};

bool readsRaster(Stall stall)
{
    return stall == Stall::RASTER_SERVER || stall == Stall::RASTER_TRICKLE;
}

std::string nameOf(const testing::TestParamInfo<Stall>& stall)
{
    const char* const names[] = {"Server", "NameLookup", "RasterServer", "RasterTrickle"};
    return names[int(stall.param)];
}

void PrintTo(Stall stall, std::ostream* out)
{
    *out << nameOf({stall, 0});
}

class StalledServer : public TestHost, public testing::WithParamInterface<Stall>
{
protected:
    ~StalledServer() override { StalledLookups::releaseHeld(); }

    /// A view on a layer of the server's, with reads waiting for it.
    CGlobeViewPort& openStalledView()
    {
        const std::string tiles = "<image driver='gdal' url='" + support::builtFile("data/world.tif") +
                                  "'/><image driver='xyz' profile='global-geodetic' url='" +
                                  _server->url("/{z}/{x}/{y}.png") + "'/>";
        const std::string raster = "<image driver='gdal' url='/vsicurl/" + _server->url("/big.tif") + "'/>";
        CGlobeViewPort& view = open("<map>" + (readsRaster(GetParam()) ? raster : tiles) + "</map>");
        settle(view);

        if (GetParam() == Stall::NAME_LOOKUP)
            _redirecting = true;
        else
            _server->setBehaviour(GetParam() == Stall::RASTER_TRICKLE ? TileServer::TRICKLE
                                                                      : TileServer::STALL);
        auto& camera =
            dynamic_cast<osgEarth::Util::Map3DManipulator&>(*view.GetViewer()->getCameraManipulator());
        beforeNextFrame(view, [&] { camera.setViewpoint({"", 10.0, 45.0, 0.0, 0.0, -60.0, 300e3}); });
        EXPECT_TRUE(pumpUntil([&] {
            return stalledReads() >= (readsRaster(GetParam()) ? kStalledRasterReads : kStalledReads);
        }));
        return view;
    }

    int stalledReads() const
    {
        return GetParam() == Stall::NAME_LOOKUP ? StalledLookups::held() : _server->openConnections();
    }

    /// GDAL's own fetches end at its own limits, which no close shortens.
    bool readsEndWithTheView() const { return !readsRaster(GetParam()); }

    TileServer::Answer answer(const std::string& target) const
    {
        if (target == "/big.tif")
            return {200, _raster};
        if (!_redirecting)
            return {200, _tile};
        const std::string elsewhere =
            "http://" + StalledLookups::freshName() + ":" + std::to_string(_server->port()) + target;
        return {302, "", "Location: " + elsewhere + "\r\n"};
    }

    const std::string _tile = blankTile(_folder);
    const std::string _raster = readsRaster(GetParam()) ? remoteRaster(_folder) : "";
    std::atomic<bool> _redirecting{false};
    /// Optional, so that a child process can stop it before it exits: its threads would count as leaked.
    std::optional<TileServer> _server{std::in_place,
                                      [this](const std::string& target) { return answer(target); }};
};

INSTANTIATE_TEST_SUITE_P(Stalls, StalledServer,
                         testing::Values(Stall::SERVER, Stall::NAME_LOOKUP, Stall::RASTER_SERVER,
                                         Stall::RASTER_TRICKLE),
                         nameOf);

TEST_P(StalledServer, ClosingAViewOnItHoldsUpNeitherTheOtherViewsNorTheHost)
{
    CGlobeViewPort& staying = open();
    CGlobeViewPort& alsoClosing = open();
    const osg::ref_ptr<FrameTimes> frames = new FrameTimes;
    IGlobeViewFactory::SuspendOnFramed(true);
    staying.GetViewer()->getCamera()->setFinalDrawCallback(frames);
    IGlobeViewFactory::SuspendOnFramed(false);
    CGlobeViewPort& stalled = openStalledView();
    // The model's root is the last of a view to go.
    Deletion deletion;
    stalled.GetDesignRoot()->addObserver(&deletion);

    const Clock::time_point closed = Clock::now();
    std::future<Clock::time_point> readsEnded = std::async(std::launch::async, [&] {
        EXPECT_TRUE(
            support::waitUntil([&] { return !readsEndWithTheView() || _server->openConnections() == 0; }));
        return Clock::now();
    });
    destroy(stalled);
    const Clock::duration destroying = Clock::now() - closed;
    // The render thread is deleting the view by then.
    EXPECT_TRUE(pumpUntil([&] { return Clock::now() - closed > kDeletionUnderWay; }));
    std::future<Clock::duration> pause = std::async(std::launch::async, [] {
        const Clock::time_point asked = Clock::now();
        IGlobeViewFactory::SuspendOnFramed(true);
        const Clock::duration waited = Clock::now() - asked;
        IGlobeViewFactory::SuspendOnFramed(false);
        return waited;
    });
    const Clock::time_point closingOther = Clock::now();
    destroy(alsoClosing);

    const Clock::duration otherDestroying = Clock::now() - closingOther;
    const Clock::duration pausing = pause.get();
    const Clock::duration reading = readsEnded.get() - closed;
    // By then the view has been deleted, or the render thread is stuck, which the gap shows.
    EXPECT_TRUE(pumpUntil([&] { return Clock::now() - closed > 2 * kLongestWait; }));
    EXPECT_TRUE(pumpUntil([&] { return deletion.happened(); }));
    const Clock::duration deleting = deletion.time() - closed;
    RecordProperty("DeletedMs", std::to_string(milliseconds(deleting)));
    EXPECT_LT(deleting, kLongestDeletion) << milliseconds(deleting) << " ms";

    const std::pair<const char*, Clock::duration> waits[] = {
        {"DestroyMs", destroying},
        {"OtherDestroyMs", otherDestroying},
        {"PauseMs", pausing},
        {"ReadsEndMs", reading},
        {"LongestFrameGapMs", frames->longestGapSince(closed)},
    };
    for (const auto& [name, wait] : waits) {
        RecordProperty(name, std::to_string(milliseconds(wait)));
        EXPECT_LT(wait, kLongestWait) << name << ": " << milliseconds(wait) << " ms";
    }
}

/// The child process says on its error stream when it closed its view.
constexpr const char* kClosedAt = "closed at tick ";

bool endedSoonAfterClosing(const std::string& errors)
{
    const std::size_t found = errors.rfind(kClosedAt);
    if (found == std::string::npos)
        return false;
    const Clock::time_point closed{Clock::duration(std::stoll(errors.substr(found + strlen(kClosedAt))))};
    const Clock::duration exit = Clock::now() - closed;
    std::cout << "The process ended " << milliseconds(exit) << " ms after it closed its view\n";
    return exit < kLongestExit;
}

TEST_P(StalledServer, TheProcessEndsSoonAfterItsLastViewCloses)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto closeAndExit = [&] {
        destroy(openStalledView());
        std::cerr << kClosedAt << Clock::now().time_since_epoch().count() << std::endl;
        // The server must not end the reads itself, and goes on holding GDAL's.
        if (readsEndWithTheView()) {
            EXPECT_TRUE(support::waitUntil([&] { return _server->openConnections() == 0; }));
            _server.reset();
        }
        std::filesystem::remove_all(_folder.path());
        std::exit(HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
    };
    EXPECT_EXIT(closeAndExit(), testing::ExitedWithCode(0), testing::Truly(endedSoonAfterClosing));
}

TEST_P(StalledServer, TheProcessEndsSoonWithTheViewOpen)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto exitWithTheView = [&] {
        openStalledView();
        std::filesystem::remove_all(_folder.path());
        std::cerr << kClosedAt << Clock::now().time_since_epoch().count() << std::endl;
        std::exit(HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
    };
    EXPECT_EXIT(exitWithTheView(), testing::ExitedWithCode(0), testing::Truly(endedSoonAfterClosing));
}

} // namespace
