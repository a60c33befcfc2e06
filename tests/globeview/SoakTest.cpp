// Two views under random input while their tile server comes and goes. scripts/soak runs it for long.

#include "earth/terrain/MapNode.h"
#include "globeview/TestHost.h"
#include "manipulator/Map3DManipulator.h"
#include "support/Desktop.h"
#include "support/Rasters.h"
#include "support/ResidentMemory.h"
#include "support/TileServer.h"
#include "terrain_engine/TileNode.h"

#include <gdal.h>
#include <osg/ContextData>
#include <osg/Texture>
#include <osgViewer/Viewer>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>

using namespace osgEarth;
using namespace std::chrono_literals;
using support::TileServer;
using Clock = std::chrono::steady_clock;

namespace {

/// Where the local layers have data too, so that a tile of it is built from them during an outage, and has
/// to be built again once the server is back.
constexpr unsigned kProbeLevel = 5;
/// Near enough for that level to be asked for.
constexpr double kProbeRangeMetres = 60e3;
/// The names of the server's layers start with it.
constexpr const char* kRemote = "remote ";

/// Shorter runs have not filled their caches in their first third.
constexpr std::chrono::minutes kLengthToJudgeMemory(6);
/// Where the whole globe is in view, in a few tiles.
constexpr double kFarRangeMetres = 2e7;
/// Frames without a change in the tiles, nor a load, before the heap counts as settled. The draws free the
/// graphics of expired tiles over a few frames.
constexpr int kSettledFrames = 20;

/// Zero asks for a single short round.
std::chrono::minutes soakLength()
{
    const char* minutes = std::getenv("VELTRIX_SOAK_MINUTES");
    return std::chrono::minutes(minutes ? std::stoi(minutes) : 0);
}

/// A view of a thousand tiles takes its toll for a few seconds only, and so moves a median little.
double medianOf(std::vector<double>::const_iterator first, std::vector<double>::const_iterator last)
{
    std::vector<double> values(first, last);
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

/// The caches fill in the first third of a run, so the heap at the end is held against the heap after two
/// thirds.
///
/// Both are taken with the views over one place, once the pager has let go of every tile out of view (see
/// Soak::settledHeap). The heap sampled while the views roam follows the tiles that they hold, since each
/// tile keeps its images and the GL driver keeps copies of them as textures: a view holds from a few hundred
/// tiles to a few thousand within a minute, the pager keeps tiles out of view up to its budget, and the heap
/// swings by a gigabyte with them. Over a fixed place the same tiles are held each time, so what still grows
/// there is what outlives its tiles, or a cache without a bound.
void expectLevel(double afterTwoThirds, double atEnd)
{
    constexpr double kAllowedGrowth = 1.15;
    std::printf("heap in use over a fixed place: %.0f MiB after two thirds, %.0f MiB at the end\n",
                afterTwoThirds, atEnd);
    EXPECT_LT(atEnd, afterTwoThirds * kAllowedGrowth);
}

/// Looks for a tile that shows the server's own picture at its key, not one inherited or none.
struct TileSearch : osg::NodeVisitor
{
    explicit TileSearch(const TileKey& key) : NodeVisitor(TRAVERSE_ALL_CHILDREN), key(key) {}

    void apply(osg::Node& node) override
    {
        if (const auto* tile = dynamic_cast<Drivers::KQTerrainEngine::TileNode*>(&node)) {
            ++tiles;
            found |= tile->getKey() == key && hasServersPicture(*tile->getTileModel());
        } else {
            traverse(node);
        }
    }

    static std::size_t countIn(osg::Node& terrain)
    {
        TileSearch search({});
        terrain.accept(search);
        return search.tiles;
    }

    static bool hasServersPicture(const Drivers::KQTerrainEngine::TileModel& model)
    {
        return std::any_of(model.colorData.begin(), model.colorData.end(), [](const auto& entry) {
            return entry.second.layer->getName() == std::string(kRemote) + "image" &&
                   !entry.second.fallbackData;
        });
    }

    const TileKey key;
    bool found = false;
    std::size_t tiles = 0;
};

class Soak : public TestHost
{
protected:
    Soak()
    {
        const std::string local =
            "<image name='world' driver='gdal' url='" + support::builtFile("data/world.tif") +
            "'/><elevation name='relief' driver='gdal' url='" + support::builtFile("data/relief.tif") + "'/>";
        _views = {&open("<map>" + local + remoteLayer("image", "/0/{z}/{x}/{y}.png") + "</map>"),
                  &open("<map>" + local + remoteLayer("image", "/1/{z}/{x}/{y}.png") +
                        remoteLayer("elevation", "/1/{z}/{x}/{y}.tif") + "<sky_tarvex/></map>")};
    }

    ~Soak() override
    {
        for (CGlobeViewPort* view : _views)
            close(*view);
    }

    /// Mesa's software rasteriser keeps every scene that it has needed at once, up to 64, and lets go of what
    /// a scene holds (its binned triangles, and the textures that it drew, deleted ones too) only when it
    /// uses that scene again. A frame of a thousand tiles takes several scenes, and the quiet frames after it
    /// take only the first, so the others keep what they last held, whatever the views show since. Over the
    /// fixed place, idle scenes once held 150 MiB of triangles and 190 MiB of textures of tiles long expired.
    /// Rasterising on the thread that draws, the driver needs a single scene. It reads this with its first
    /// context.
    static void SetUpTestSuite() { setenv("LP_NUM_THREADS", "0", /*overwrite=*/0); }

    void playAtRandom(int frames)
    {
        for (int frame = 0; frame < frames && !HasFailure(); ++frame)
            inEachView([&](int, osgViewer::Viewer& viewer) { sendInput(viewer); });
    }

    /// The views come to a new place during the outage, and must get its tiles afterwards without moving.
    void sufferOutage(TileServer::Behaviour outage, int frames)
    {
        _server.setBehaviour(outage);
        playAtRandom(frames);

        const double longitude = between(-180.0, 180.0), latitude = between(-60.0, 60.0);
        const Viewpoint place("", longitude, latitude, 0.0, 0.0, -89.0, kProbeRangeMetres);
        const auto stay = [&](int, osgViewer::Viewer& viewer) { cameraOf(viewer).setViewpoint(place); };
        for (int frame = 0; frame < frames / 4 && !HasFailure(); ++frame)
            inEachView(stay);

        _server.setBehaviour(TileServer::SERVE);
        const Clock::time_point back = Clock::now();
        const TileKey key = support::keyAt(kProbeLevel, longitude, latitude);
        EXPECT_TRUE(support::pumpUntil([&] {
            inEachView(stay);
            return allViewsHave(key);
        })) << "tile "
            << key.str() << " after outage " << outage;
        _longestRecovery = std::max(_longestRecovery, Clock::now() - back);
        ++_outages;
        forgetRequests();
        EXPECT_GT(std::min(_frameNumbers[0], _frameNumbers[1]), 0);
    }

    /// Samples the heap once a second, since what is in use follows the views closely, and prints the figures
    /// once a minute, with the median of the minute's samples.
    void keepRecord()
    {
        const Clock::time_point now = Clock::now();
        if (now < _nextSample)
            return;
        _nextSample = now + 1s;
        _heapInUse.push_back(support::heapInUseMebibytes());

        const auto minute = std::chrono::floor<std::chrono::minutes>(now - _start).count();
        if (minute <= _minutesRecorded)
            return;
        const double inUse =
            medianOf(_heapInUse.begin() + std::ptrdiff_t(_samplesRecorded), _heapInUse.end());
        _minutesRecorded = minute;
        _samplesRecorded = _heapInUse.size();
        const GraphicsCount count = countGraphics();
        using Seconds = std::chrono::duration<double>;
        std::printf("minute %ld: %.0f MiB in use, %.0f MiB resident, %zu tiles, %u textures, %ld frames, %zu "
                    "requests, %d outages, longest wait for a frame %.1f s, for tiles %.1f s\n",
                    minute, inUse, support::residentMebibytes(), count.tiles, count.textures, _frames,
                    _requests, _outages, Seconds(_longestFrame).count(), Seconds(_longestRecovery).count());
        std::fflush(stdout);
    }

    /// The heap in use, in MiB, with both views over one far place, once the pager has expired every tile out
    /// of view and the draws have freed their graphics. Each view's pager budget is set aside meanwhile,
    /// because which tiles it keeps under it depends on where the views have been.
    double settledHeap()
    {
        const Viewpoint place("", 0.0, 0.0, 0.0, 0.0, -90.0, kFarRangeMetres);
        std::array<unsigned, 2> budgets{};
        inEachView([&](int index, osgViewer::Viewer& viewer) {
            budgets[index] = viewer.getDatabasePager()->getTargetMaximumNumberOfPageLOD();
            viewer.getDatabasePager()->setTargetMaximumNumberOfPageLOD(0);
        });
        std::size_t lastTiles = 0;
        int quietFrames = 0;
        EXPECT_TRUE(support::pumpUntil([&] {
            bool loading = false;
            std::size_t tiles = 0;
            inEachView([&](int, osgViewer::Viewer& viewer) {
                cameraOf(viewer).setViewpoint(place);
                loading |= viewer.getDatabasePager()->getRequestsInProgress();
                tiles += TileSearch::countIn(*MapNode::get(viewer.getSceneData())->getTerrainEngine());
            });
            const bool quiet = !loading && tiles == std::exchange(lastTiles, tiles);
            quietFrames = quiet ? quietFrames + 1 : 0;
            return quietFrames >= kSettledFrames;
        })) << "the views over one place never settled";
        dropRasterBlocks();
        const double heap = support::heapInUseMebibytes();
        std::printf("settled over one place: %.0f MiB in use, %zu tiles\n", heap, lastTiles);
        inEachView([&](int index, osgViewer::Viewer& viewer) {
            viewer.getDatabasePager()->setTargetMaximumNumberOfPageLOD(budgets[index]);
        });
        return heap;
    }

    /// GDAL's block cache is GDAL's own, under a bound of its own (a share of the RAM), and it fills slowly
    /// all through a run, as each pooled dataset of the local rasters keeps the blocks that it has read.
    /// Emptying it leaves the heap that the views and their tiles hold.
    static void dropRasterBlocks()
    {
        while (GDALFlushCacheBlock()) {
        }
    }

    struct GraphicsCount
    {
        std::size_t tiles = 0;
        unsigned textures = 0; ///< The GL texture objects of the views' contexts, those kept for reuse too.
    };

    /// Our own count of what the GL driver holds memory for, in both views.
    GraphicsCount countGraphics()
    {
        GraphicsCount count;
        inEachView([&](int, osgViewer::Viewer& viewer) {
            count.tiles += TileSearch::countIn(*MapNode::get(viewer.getSceneData())->getTerrainEngine());
            const unsigned context = viewer.getCamera()->getGraphicsContext()->getState()->getContextID();
            const osg::TextureObjectManager& textures = *osg::get<osg::TextureObjectManager>(context);
            count.textures +=
                textures.getNumberActiveTextureObjects() + textures.getNumberOrphanedTextureObjects();
        });
        return count;
    }

    const Clock::time_point _start = Clock::now();
    /// MiB, one a second.
    std::vector<double> _heapInUse;

private:
    static Util::Map3DManipulator& cameraOf(osgViewer::Viewer& viewer)
    {
        return dynamic_cast<Util::Map3DManipulator&>(*viewer.getCameraManipulator());
    }

    std::string remoteLayer(const std::string& kind, const std::string& target) const
    {
        return "<" + kind + " name='" + std::string(kRemote) + kind +
               "' driver='xyz' profile='global-geodetic' url='" + _server.url(target) + "'/>";
    }

    std::string makeTile(const std::string& name, const std::string& options) const
    {
        const std::string ramps = support::pictureBytes(
            256, 256, [](int column, int row) { return osg::Vec3ub(column, row, 128); });
        support::runTool("gdal_translate -q " + options,
                         {_folder.write("tile.ppm", ramps), _folder.file(name)});
        return support::readFile(_folder.file(name));
    }

    TileServer::Answer answer(const std::string& target) const
    {
        return {200, target.find(".png") == std::string::npos ? _heights : _picture};
    }

    /// Remembering them all would look like a leak.
    void forgetRequests() { _requests += _server.takeRequests().size(); }

    /// A tile that was built without the server's picture does not count.
    bool allViewsHave(const TileKey& key)
    {
        bool have = true;
        inEachView([&](int, osgViewer::Viewer& viewer) {
            TileSearch search(key);
            MapNode::get(viewer.getSceneData())->getTerrainEngine()->accept(search);
            have &= search.found;
        });
        return have;
    }

    /// Runs the function before a frame of each view, and fails if that view has drawn none since the last
    /// time.
    void inEachView(const std::function<void(int index, osgViewer::Viewer&)>& function)
    {
        for (int index = 0; index < int(_views.size()); ++index) {
            const Clock::time_point asked = Clock::now();
            beforeNextFrame(*_views[index], [&] {
                osgViewer::Viewer& viewer = *_views[index]->GetViewer();
                const long frame = viewer.getFrameStamp()->getFrameNumber();
                EXPECT_TRUE(frame == 0 || frame > _frameNumbers[index]) << "view " << index << " is stuck";
                _frames += frame - std::exchange(_frameNumbers[index], frame);
                function(index, viewer);
            });
            _longestFrame = std::max(_longestFrame, Clock::now() - asked);
        }
        keepRecord();
    }

    void sendInput(osgViewer::Viewer& viewer)
    {
        using Input = osgGA::GUIEventAdapter;
        osgGA::EventQueue& events =
            *dynamic_cast<osgViewer::GraphicsWindow&>(*viewer.getCamera()->getGraphicsContext())
                 .getEventQueue();
        const auto x = float(between(0.0, 160.0)), y = float(between(0.0, 120.0));
        const unsigned button = 1 + _random() % 3;
        const int key = Input::KEY_Left + int(_random() % 4);

        switch (_random() % 8) {
        case 0:
            cameraOf(viewer).setViewpoint(anyViewpoint(), between(0.0, 1.0) < 0.5 ? 0.0 : 1.0);
            break;
        case 1:
            events.keyPress(key);
            events.keyRelease(key);
            break;
        case 2:
            events.mouseDoubleButtonPress(x, y, button);
            events.mouseButtonRelease(x, y, button);
            break;
        case 3:
        case 4:
            events.mouseButtonPress(80.0f, 60.0f, button);
            events.mouseMotion((80.0f + x) / 2, (60.0f + y) / 2);
            events.mouseMotion(x, y);
            events.mouseButtonRelease(x, y, button);
            break;
        default:
            events.mouseMotion(x, y);
            events.mouseScroll(button == 1 ? Input::SCROLL_DOWN : Input::SCROLL_UP);
        }
    }

    Viewpoint anyViewpoint()
    {
        return {"",
                between(-180.0, 180.0),
                between(-89.0, 89.0),
                0.0,
                between(0.0, 360.0),
                between(-90.0, -10.0),
                std::pow(10.0, between(3.0, 7.0))};
    }

    double between(double low, double high) { return std::uniform_real_distribution(low, high)(_random); }

    const std::string _picture = makeTile("tile.png", "-of PNG");
    const std::string _heights = makeTile("tile.tif", "-ot Float32 -b 1 -outsize 32 32");

    TileServer _server{[this](const std::string& target) { return answer(target); }};

    std::array<CGlobeViewPort*, 2> _views{};
    std::mt19937 _random{1729};

    Clock::time_point _nextSample = _start;
    long _minutesRecorded = 0;
    std::size_t _samplesRecorded = 0;

    std::array<long, 2> _frameNumbers{};
    long _frames = 0;
    std::size_t _requests = 0;
    int _outages = 0;
    Clock::duration _longestFrame{}, _longestRecovery{};
};

TEST_F(Soak, TwoViewsOutlastRandomInputAndAnUnreliableServer)
{
    const int frames = soakLength() > 0min ? 100 : 8;
    const bool judgeMemory = soakLength() >= kLengthToJudgeMemory;
    std::optional<double> heapAfterTwoThirds;
    do {
        for (const auto outage : {TileServer::STALL, TileServer::FAIL, TileServer::HANG_UP}) {
            playAtRandom(frames);
            sufferOutage(outage, frames);
            ASSERT_FALSE(HasFailure());
            if (judgeMemory && !heapAfterTwoThirds && Clock::now() - _start > soakLength() * 2 / 3)
                heapAfterTwoThirds = settledHeap();
            if (soakLength() > 0min && Clock::now() - _start > soakLength())
                break;
        }
    } while (Clock::now() - _start < soakLength());
    keepRecord();
    if (judgeMemory) {
        ASSERT_TRUE(heapAfterTwoThirds);
        expectLevel(*heapAfterTwoThirds, settledHeap());
    }
}

} // namespace
