/*
 * Times how long one mouse-drag pan takes with the tiles of a single view loaded, then again with
 * at least ten times as many, and reports the ratio against a limit of 2. Both measurements share
 * one viewer, so the tiles gathered between them are what should differ. Each builds its own
 * manipulator at the same viewpoint and feeds it made-up mouse events.
 */
#include "manipulator/Map3DManipulator.h"
#include "support/MapViewer.h"
#include "support/Ratio.h"
#include "support/ScriptedSource.h"

using namespace osgEarth;
using Event = osgGA::GUIEventAdapter;

namespace {

constexpr int kWindowSize = 256;
constexpr double kLongitude = 116.0;
constexpr double kLatitude = 40.0;
constexpr double kPitch = -50.0;
constexpr double kRange = 2000.0;

/// Rolling hills whose tiles never expire.
osg::ref_ptr<MapNode> createHills()
{
    const osg::ref_ptr<support::ScriptedSource> hills = new support::ScriptedSource;
    hills->deepestLevel = 14;
    hills->height = [](double x, double y) {
        return float(100.0 * std::sin(200.0 * x) * std::cos(200.0 * y));
    };
    const osg::ref_ptr<Map> map = new Map;
    map->addElevationLayer(hills->createElevationLayer());

    TerrainOptions terrain;
    // A million seconds outlasts the run. If tiles left behind expired, the count that
    // loadSurroundings waits for might never be reached.
    terrain.minExpiryTime() = 1e6;
    MapNodeOptions options;
    options.setTerrainOptions(terrain);
    return new MapNode(map, options);
}

int countTiles(osg::Node& graph)
{
    struct Counter : osg::NodeVisitor
    {
        // Goes into all children, so drawables that a level-of-detail node would not select now
        // are counted too.
        Counter() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
        void apply(osg::Drawable&) override { ++count; }
        int count = 0;
    } counter;
    graph.accept(counter);
    return counter.count;
}

osg::ref_ptr<Event> leftButtonEvent(Event::EventType type, float x)
{
    const osg::ref_ptr<Event> event = new Event;
    event->setEventType(type);
    event->setButtonMask(Event::LEFT_MOUSE_BUTTON);
    // Positions are normalised over this range: x = 150 of 256 becomes 2 * 150 / 256 - 1, about
    // 0.17.
    event->setInputRange(0.0f, 0.0f, kWindowSize, kWindowSize);
    event->setX(x);
    event->setY(100.0f);
    return event;
}

/// Drags ten pixels and back, always in the same view.
double secondsPerPanStep(support::MapViewer& viewer)
{
    viewer.getEventQueue()->setMouseInputRange(0.0f, 0.0f, kWindowSize, kWindowSize);
    const osg::ref_ptr<Util::Map3DManipulator> camera = new Util::Map3DManipulator(&viewer);
    camera->setNode(&viewer.mapNode());
    camera->setViewpoint({"", kLongitude, kLatitude, 0.0, 0.0, kPitch, kRange});
    camera->handle(*leftButtonEvent(Event::PUSH, 150.0f), viewer);

    const auto there = leftButtonEvent(Event::DRAG, 160.0f), back = leftButtonEvent(Event::DRAG, 150.0f);
    // Checked once before timing, since a drag that is ignored would pass for a very fast one.
    const osg::Matrixd before = camera->getMatrix();
    camera->handle(*there, viewer);
    if (camera->getMatrix() == before)
        throw std::runtime_error("The drag did not move the camera");

    // The check left the pointer at 160, so going back to 150 comes first. Each call ends where it
    // began, however often it is repeated.
    const auto backAndForth = [&] {
        camera->handle(*back, viewer);
        camera->handle(*there, viewer);
    };
    // The name carries the tile count. One call makes two drags, hence the division by two.
    return bench::secondsPerCall("two_pan_steps/" + std::to_string(countTiles(viewer.mapNode())),
                                 backAndForth) /
           2.0;
}

/// Visits the places around the first, on a spiral, until so many tiles are loaded.
void loadSurroundings(support::MapViewer& viewer, int tiles)
{
    constexpr double kGoldenAngle = 2.39996;
    constexpr double kSpacingDegrees = 0.1;
    for (int visit = 1; countTiles(viewer.mapNode()) < tiles; ++visit) {
        // The square root keeps the places evenly dense: visit 1 lies 0.1 degrees out, visit 4
        // lies 0.2 and visit 100 lies 1.
        const double radius = kSpacingDegrees * std::sqrt(visit);
        viewer.lookAt({kLongitude + radius * std::cos(kGoldenAngle * visit),
                       kLatitude + radius * std::sin(kGoldenAngle * visit), 0.0},
                      kRange, kPitch);
    }
}

} // namespace

int main()
{
    const osg::ref_ptr<support::MapViewer> viewer =
        new support::MapViewer(createHills(), kWindowSize, kWindowSize);
    viewer->lookAt({kLongitude, kLatitude, 0.0}, kRange, kPitch);
    const double few = secondsPerPanStep(*viewer);

    // The target is worked out once, before anything more loads: 40 tiles now means loading until
    // there are 400.
    loadSurroundings(*viewer, 10 * countTiles(viewer->mapNode()));
    const double many = secondsPerPanStep(*viewer);

    bench::reportAtMost("pan_step_with_10x_over_1x_tiles", many / few, 2.0);
}
