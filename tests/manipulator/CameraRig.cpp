/*
 * Drives a camera manipulator in an offscreen viewer with made-up input and a clock of its own,
 * and measures what the camera did. The send functions only queue events; step() advances the
 * clock by one frame and delivers them, and the gestures are built from these two. Measurements
 * come from the camera's matrix, or from rays cast at the terrain, which need its tiles to be
 * loaded, as lookAt() sees to. The free functions compare two camera matrices or judge one.
 */
#include "manipulator/CameraRig.h"

#include "manipulator/EarthRotateEvent.h"
#include "support/Files.h"
#include "support/ScriptedSource.h"

#include <osgDB/ReadFile>
#include <osgUtil/LineSegmentIntersector>

using namespace osgEarth;

namespace camera_test {
namespace {

/// The viewer holds back events that lie ahead of its own clock.
constexpr double kLongAgo = -1e6;

/// Longer than any flight of the tests.
constexpr double kLongestFlightSeconds = 60.0;

// The matrix leads from eye to world, where the camera looks along -z with +y at the top and +x to
// the right. transform3x3() leaves out the translation, as a direction needs.
osg::Vec3d axisOf(const osg::Matrixd& camera, const osg::Vec3d& axis)
{
    osg::Vec3d inWorld = osg::Matrixd::transform3x3(axis, camera);
    inWorld.normalize();
    return inWorld;
}

// The up direction of the ellipsoid at the point the camera looks at, not at the eye. World
// coordinates must be geocentric for this.
osg::Vec3d verticalUnder(const osg::Matrixd& camera, double distance)
{
    const osg::Vec3d focalPoint = camera.getTrans() + axisOf(camera, {0.0, 0.0, -1.0}) * distance;
    return osg::EllipsoidModel().computeLocalUpVector(focalPoint.x(), focalPoint.y(), focalPoint.z());
}

// Between two OSG vectors * is the dot product and ^ the cross product. The vertical must have
// length 1: (3, 0, 4) over (0, 0, 1) loses its 4 and becomes (1, 0, 0).
osg::Vec3d horizontalPart(const osg::Vec3d& vector, const osg::Vec3d& vertical)
{
    osg::Vec3d part = vector - vertical * (vector * vertical);
    part.normalize();
    return part;
}

/// Where a camera that looks anywhere between straight down and level looks over the ground. Its view axis
/// says little of it when steep, and the top of its picture nothing when level: their sum says it for both.
osg::Vec3d forwardOf(const osg::Matrixd& camera, const osg::Vec3d& vertical)
{
    const osg::Vec3d look = axisOf(camera, {0.0, 0.0, -1.0}), top = axisOf(camera, {0.0, 1.0, 0.0});
    // Both parts point the same way over the ground and cannot cancel out. Looking 30 degrees
    // below level they add 0.87 and 0.5, and over the whole range the sum never drops below 1.
    return horizontalPart(look + top, vertical);
}

// Gives 0 to 180 without a sign. The arc tangent needs no unit vectors and stays exact for tiny
// angles, where an arc cosine would not.
double degreesBetween(const osg::Vec3d& a, const osg::Vec3d& b)
{
    return osg::RadiansToDegrees(std::atan2((a ^ b).length(), a * b));
}

osg::ref_ptr<MapNode> createMap(const MapOptions& options, const Heights& heights, unsigned deepestLevel)
{
    const osg::ref_ptr<support::ScriptedSource> source = new support::ScriptedSource;
    source->deepestLevel = deepestLevel;
    // Without a height function the source keeps the one it was made with.
    if (heights)
        source->height = heights;
    const osg::ref_ptr<Map> map = new Map(options);
    map->addElevationLayer(source->createElevationLayer());
    return new MapNode(map);
}

} // namespace

osg::ref_ptr<MapNode> createGlobe(const Heights& heights)
{
    return createMap({}, heights, 11);
}

osg::ref_ptr<MapNode> createProjectedMap(const Heights& heights)
{
    constexpr double kHalfSide = 10000.0;
    MapOptions options;
    // EPSG:32617 is a UTM zone, so places on this map are in metres, not in degrees as on the
    // globe. The map is a square of 20 km around kSite.
    options.profile() =
        Profile::create(GeoExtent(SpatialReference::get("EPSG:32617"), kSite.x - kHalfSide,
                                  kSite.y - kHalfSide, kSite.x + kHalfSide, kSite.y + kHalfSide));
    return createMap(options, heights, 2);
}

osg::ref_ptr<MapNode> loadSampleMap(unsigned deepestLevel)
{
    const osg::ref_ptr<osg::Node> file = osgDB::readRefNodeFile(support::builtFile("data/sample.earth"));
    if (!file)
        throw std::runtime_error("The sample map could not be read");
    TerrainOptions terrain;
    terrain.maxLOD() = deepestLevel;
    MapNodeOptions options;
    options.setTerrainOptions(terrain);
    // Only the map is taken from the file. It gets a new node, because the limit on the terrain's
    // levels is passed in when a node is made.
    return new MapNode(MapNode::findMapNode(file)->getMap(), options);
}

// The camera is made from the viewer, so the class must declare viewer before camera. An empty
// factory gives a plain Map3DManipulator.
CameraRig::CameraRig(osg::ref_ptr<MapNode> mapNode, const Factory& factory)
    : map(std::move(mapNode)),
      viewer(new support::OffscreenViewer(int(kWidth), int(kHeight))),
      camera(factory ? factory(viewer) : new Map3DManipulator(viewer))
{
    // New events start as copies of this state, so it must be set before the first send().
    // Positions are then window pixels with y upwards, as pixelOf() returns them.
    Event& state = *viewer->getEventQueue()->getCurrentEventState();
    state.setInputRange(0.0f, 0.0f, kWidth, kHeight);
    state.setMouseYOrientation(Event::Y_INCREASING_UPWARDS);

    // The clock reads this object's own time, which step() advances, so flights do not depend on
    // how fast the machine is. The lambda keeps a pointer to the rig, which therefore must stay
    // where it is.
    camera->setClock([this] { return now; });
    map->addChild(designRoot);
    viewer->setCameraManipulator(camera);
    viewer->setSceneData(map);
    viewer->addEventHandler(new EarthRotateEvent(camera, map, designRoot));
    step(2);
}

void CameraRig::jumpTo(const Place& place, double heading, double pitch, double range, double altitude)
{
    // The zeros are replaced in the next line by a point in the map's own reference system, so the
    // same call serves degrees and metres.
    Viewpoint viewpoint("", 0.0, 0.0, 0.0, heading, pitch, range);
    viewpoint.focalPoint() = GeoPoint(map->getMapSRS(), place.x, place.y, altitude);
    camera->setViewpoint(viewpoint);
    step();
}

void CameraRig::lookAt(const Place& place, double heading, double pitch, double range)
{
    // The height of the ground is only known once the tiles are there.
    constexpr double kAboveAnyGround = 5000.0;
    // First looks straight down from high up, so that the tiles around the place get loaded.
    jumpTo(place, heading, -90.0, kAboveAnyGround + range);
    viewer->settle();
    // If the place's world point lies 120 below the terrain, its height is -120 and the focal
    // point goes to altitude 120. The first round brings in the tiles for the final view, which
    // may shift the ground, so the second measures again.
    for (const bool last : {false, true}) {
        jumpTo(place, heading, pitch, range, -heightAboveGround(worldOf(place)));
        if (!last)
            viewer->settle();
    }
}

void CameraRig::step(int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        // The clock moves first, so that events and camera see the time of the new frame. No full
        // frame is run, so the manipulator's view has to be handed to the viewer's camera here.
        now += kFrameSeconds;
        viewer->eventTraversal();
        camera->updateCamera(*viewer->getCamera());
    }
}

Event& CameraRig::send(Event::EventType type, const osg::Vec2f& pixel, int buttons, int modifiers)
{
    Event* event = viewer->getEventQueue()->createEvent();
    event->setEventType(type);
    // Far in the past for the viewer, yet still rising with the rig's clock, so events are
    // delivered at once and their intervals stay true.
    event->setTime(kLongAgo + now);
    event->setX(pixel.x());
    event->setY(pixel.y());
    event->setButtonMask(buttons);
    event->setModKeyMask(modifiers);
    viewer->getEventQueue()->addEvent(event);
    // The queue owns the event. Callers may add to it until the next step() delivers it.
    return *event;
}

void CameraRig::sendKey(Event::EventType type, int key)
{
    send(type, kMiddle).setKey(key);
}

void CameraRig::sendWheel(const osg::Vec2f& pixel, Event::ScrollingMotion motion)
{
    send(Event::SCROLL, pixel).setScrollingMotion(motion);
}

// Needs at least one finger, as the first also gives the mouse position. Phases other than began
// and moved count as a release, and only the first finger carries the taps.
void CameraRig::sendTouch(Event::TouchPhase phase, const std::vector<osg::Vec2f>& fingers, unsigned taps)
{
    const auto type = phase == Event::TOUCH_BEGAN   ? Event::PUSH
                      : phase == Event::TOUCH_MOVED ? Event::DRAG
                                                    : Event::RELEASE;
    Event& event = send(type, fingers.front());
    for (unsigned id = 0; id < fingers.size(); ++id)
        event.addTouchPoint(id, phase, fingers[id].x(), fingers[id].y(), id == 0 ? taps : 0);
}

// Leaves the button down at the end. With 2 frames of 3 events, six drags divide the way evenly,
// and a frame follows the third and the sixth.
void CameraRig::dragAndHold(int buttons, const osg::Vec2f& from, const osg::Vec2f& to, int frames,
                            int eventsPerFrame)
{
    send(Event::PUSH, from, buttons);
    const int events = frames * eventsPerFrame;
    for (int event = 1; event <= events; ++event) {
        send(Event::DRAG, from + (to - from) * (float(event) / float(events)), buttons);
        if (event % eventsPerFrame == 0)
            step();
    }
}

void CameraRig::drag(int buttons, const osg::Vec2f& from, const osg::Vec2f& to, int frames,
                     int eventsPerFrame)
{
    dragAndHold(buttons, from, to, frames, eventsPerFrame);
    // The pointer rests for a moment, so the release does not follow directly on the last
    // movement.
    run(0.1);
    send(Event::RELEASE, to);
    step();
}

// The sign of notches gives the direction, and 0 does nothing. Time passes after each notch, so
// they arrive as separate turns.
void CameraRig::turnWheel(const osg::Vec2f& pixel, int notches)
{
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        sendWheel(pixel, notches > 0 ? Event::SCROLL_UP : Event::SCROLL_DOWN);
        run(0.25);
    }
}

// Queues press, release, double click, release: the double click stands in for the second press.
// Nothing is delivered until the caller steps.
void CameraRig::sendDoubleClick(const osg::Vec2f& pixel, int button, int modifiers)
{
    for (const Event::EventType type : {Event::PUSH, Event::DOUBLECLICK}) {
        send(type, pixel, button, modifiers);
        send(Event::RELEASE, pixel);
    }
}

void CameraRig::doubleClick(const osg::Vec2f& pixel, int button, int modifiers)
{
    sendDoubleClick(pixel, button, modifiers);
    step();
}

void CameraRig::holdKey(int key, double seconds)
{
    sendKey(Event::KEYDOWN, key);
    run(seconds);
    sendKey(Event::KEYUP, key);
    step();
}

// Returns the largest change between two neighbouring frames, not the total: turns of 2, 5 and 1
// degrees give 5. At least one frame is run, and a flight that does not end is left after
// kLongestFlightSeconds.
FrameTurns CameraRig::runFlight()
{
    FrameTurns largest;
    osg::Matrixd before = camera->getMatrix();
    double distanceBefore = camera->getDistance();
    double flown = 0.0;
    do {
        step();
        flown += kFrameSeconds;
        const osg::Matrixd after = camera->getMatrix();
        const double turn = turnAboutVertical(before, distanceBefore, after, camera->getDistance());
        largest.aboutVertical = std::max(largest.aboutVertical, std::abs(turn));
        largest.ofTop = std::max(largest.ofTop, turnOfTop(before, after));
        largest.whole = std::max(largest.whole, osg::RadiansToDegrees(angleBetween(before, after)));
        before = after;
        distanceBefore = camera->getDistance();
    } while (camera->isSettingViewpoint() && flown < kLongestFlightSeconds);
    return largest;
}

osg::Vec3d CameraRig::focalPoint() const
{
    const GeoPoint& point = camera->centerMap();
    return worldOf({point.x(), point.y()}, point.z());
}

double CameraRig::heading() const
{
    return camera->getViewpoint().heading()->as(Units::DEGREES);
}

// Worked out from the camera's matrix, where heading() repeats what the manipulator reports. North
// is 0, east is 90 and west is -90. It says nothing when the camera looks straight down.
double CameraRig::headingOverGround() const
{
    const GeoPoint& at = camera->centerMap();
    const osg::Matrixd eastNorthUp = frameAt({at.x(), at.y()}, at.z());
    const osg::Vec3d look = osg::Matrixd::transform3x3(osg::Vec3d(0.0, 0.0, -1.0), camera->getMatrix());
    const osg::Vec3d east = osg::Matrixd::transform3x3(osg::Vec3d(1.0, 0.0, 0.0), eastNorthUp);
    const osg::Vec3d north = osg::Matrixd::transform3x3(osg::Vec3d(0.0, 1.0, 0.0), eastNorthUp);
    return osg::RadiansToDegrees(std::atan2(look * east, look * north));
}

double CameraRig::pitch() const
{
    return camera->getViewpoint().pitch()->as(Units::DEGREES);
}

osg::Vec3d CameraRig::worldOf(const Place& place, double altitude) const
{
    return frameAt(place, altitude).getTrans();
}

osg::Matrixd CameraRig::frameAt(const Place& place, double altitude) const
{
    osg::Matrixd frame = osg::Matrixd::translate(place.x, place.y, altitude);
    // On a globe x is the longitude and y the latitude, in degrees, and the call replaces the
    // whole matrix with axes to the east, north and up. On a projected map the plain translation
    // already has them.
    if (map->isGeocentric())
        osg::EllipsoidModel().computeLocalToWorldTransformFromLatLongHeight(
            osg::DegreesToRadians(place.y), osg::DegreesToRadians(place.x), altitude, frame);
    return frame;
}

osg::Matrixd CameraRig::eyeToWindow() const
{
    const osg::Camera& lens = *viewer->getCamera();
    // OSG multiplies row vectors from the left, so the matrices apply in reading order: first
    // projection, then window.
    return lens.getProjectionMatrix() * lens.getViewport()->computeWindowMatrix();
}

osg::Vec2f CameraRig::pixelOf(const osg::Vec3d& world) const
{
    const osg::Vec3d window = world * camera->getInverseMatrix() * eyeToWindow();
    return {float(window.x()), float(window.y())};
}

osg::Vec3d CameraRig::groundAt(const osg::Vec2f& pixel) const
{
    // The eye is the origin of eye space, so a point on the pixel's ray is also its direction. The
    // depth of 0.5 only picks some point on that ray.
    osg::Vec3d direction = osg::Vec3d(pixel.x(), pixel.y(), 0.5) * osg::Matrixd::inverse(eyeToWindow());
    direction.normalize();
    // The ray reaches ten times the camera's distance. A pixel that shows sky, or ground beyond
    // that, ends in the exception of groundBetween().
    return groundBetween(eye(), direction * (10.0 * camera->getDistance()) * camera->getMatrix());
}

double CameraRig::heightAboveGround(const osg::Vec3d& world) const
{
    constexpr double kReach = 1e5;
    osg::Vec3d up(0.0, 0.0, 1.0);
    if (map->isGeocentric()) {
        osg::Matrixd frame;
        osg::EllipsoidModel().computeLocalToWorldTransformFromXYZ(world.x(), world.y(), world.z(), frame);
        up = osg::Matrixd::transform3x3(up, frame);
    }
    // A little aslant, because OSG's intersector slips through the seams between tiles.
    const osg::Vec3d aside(0.013, 0.017, 0.0);
    // The ray runs from far above to far below, so a point under the ground works too and gets a
    // negative height: 100 over ground at 120 gives -20.
    return (world - groundBetween(world + aside + up * kReach, world + aside - up * kReach)) * up;
}

osg::Vec3d CameraRig::groundBetween(const osg::Vec3d& start, const osg::Vec3d& end) const
{
    const osg::ref_ptr<osgUtil::LineSegmentIntersector> line =
        new osgUtil::LineSegmentIntersector(start, end);
    osgUtil::IntersectionVisitor visitor(line);
    // Only the terrain is searched, so models under designRoot are never taken for ground. The hit
    // nearest to start counts.
    map->getTerrainEngine()->accept(visitor);
    if (!line->containsIntersections())
        throw std::runtime_error("There is no terrain there");
    return line->getFirstIntersection().getWorldIntersectPoint();
}

double angleBetween(const osg::Matrixd& a, const osg::Matrixd& b)
{
    const osg::Quat turn = a.getRotate() * b.getRotate().inverse();
    // In radians, from 0 to pi. A quaternion and its negative are the same turn, so the sign of w
    // is dropped; otherwise w = -1 would give a full circle instead of 0.
    return 2.0 * std::atan2(turn.asVec3().length(), std::abs(turn.w()));
}

double turnAboutVertical(const osg::Matrixd& a, double aDistance, const osg::Matrixd& b, double bDistance)
{
    const osg::Vec3d formerVertical = verticalUnder(a, aDistance), vertical = verticalUnder(b, bDistance);
    osg::Quat carried;
    // The vertical tilts as the camera travels around the globe. Carrying the former direction
    // along by the smallest rotation removes that tilt, so only the turn about the vertical is
    // left.
    carried.makeRotate(formerVertical, vertical);
    const osg::Vec3d from = horizontalPart(carried * forwardOf(a, formerVertical), vertical);
    const osg::Vec3d to = forwardOf(b, vertical);
    // Positive is counterclockwise seen from above, against the sense of a heading: from north to
    // east gives -90.
    return osg::RadiansToDegrees(std::atan2((from ^ to) * vertical, from * to));
}

double turnOfTop(const osg::Matrixd& a, const osg::Matrixd& b)
{
    return degreesBetween(axisOf(a, {0.0, 1.0, 0.0}), axisOf(b, {0.0, 1.0, 0.0}));
}

double rollOf(const osg::Matrixd& camera, double distance)
{
    const osg::Vec3d look = axisOf(camera, {0.0, 0.0, -1.0}), side = axisOf(camera, {1.0, 0.0, 0.0});
    // The direction a level camera would have on its right; looking north it is east. The roll is
    // positive when the right side dips. Looking straight down there is no such direction, and the
    // result means nothing.
    osg::Vec3d level = look ^ verticalUnder(camera, distance);
    level.normalize();
    return osg::RadiansToDegrees(std::atan2((level ^ side) * look, level * side));
}

} // namespace camera_test
