#pragma once

#include "earth/terrain/MapNode.h"
#include "manipulator/Map3DManipulator.h"
#include "support/OffscreenViewer.h"

#include <gmock/gmock.h>
#include <osg/MatrixTransform>
#include <osg/io_utils>

namespace camera_test {

using osgEarth::Viewpoint;
using osgEarth::Util::Map3DManipulator;
using ActionType = Map3DManipulator::ActionType;
using Event = osgGA::GUIEventAdapter;
using Heights = std::function<float(double x, double y)>;

/// A point of the map, in degrees on a globe.
struct Place
{
    double x;
    double y;
};

constexpr unsigned kAllLevels = 23;

constexpr Place kBeijing{116.0, 40.0};
constexpr Place kSantiago{-70.65, -33.45};
/// The middle of the projected map, whose sides are 20 km long.
constexpr Place kSite{500000.0, 4000000.0};

osg::ref_ptr<osgEarth::MapNode> createGlobe(const Heights& heights = {});
osg::ref_ptr<osgEarth::MapNode> createProjectedMap(const Heights& heights = {});
osg::ref_ptr<osgEarth::MapNode> loadSampleMap(unsigned deepestLevel = kAllLevels);

/// Degrees: the largest turns of a camera from one frame to the next.
struct FrameTurns
{
    double aboutVertical = 0.0; ///< Of its view over the ground, whichever way.
    double ofTop = 0.0;         ///< Of the top of the picture: the camera's up vector.
    double whole = 0.0;         ///< Of the camera as a whole.
};

/// A view as the module builds it, with a manipulator and a pick handler, but with a clock that only moves
/// when it is told to. Pixels count from the bottom left corner.
class CameraRig
{
public:
    static constexpr float kWidth = 400.0f;
    static constexpr float kHeight = 300.0f;
    static constexpr double kFrameSeconds = 1.0 / 64.0;
    static inline const osg::Vec2f kMiddle{kWidth / 2.0f, kHeight / 2.0f};

    using Factory = std::function<Map3DManipulator*(osgViewer::Viewer*)>;

    explicit CameraRig(osg::ref_ptr<osgEarth::MapNode> map = createGlobe(), const Factory& factory = {});

    /// Jumps there (degrees and metres), without loading any tile.
    void jumpTo(const Place& place, double heading, double pitch, double range, double altitude = 0.0);
    /// Loads the tiles for a view of the ground at that place, and ends in that view.
    void lookAt(const Place& place, double heading, double pitch, double range);

    /// Delivers the queued events and updates the camera. Nothing is drawn, so the tiles stay as they are.
    void step(int frames = 1);
    void run(double seconds) { step(static_cast<int>(std::ceil(seconds / kFrameSeconds))); }

    /// These queue an event for the next step.
    Event& send(Event::EventType type, const osg::Vec2f& pixel, int buttons = 0, int modifiers = 0);
    void sendKey(Event::EventType type, int key);
    void sendWheel(const osg::Vec2f& pixel, Event::ScrollingMotion motion);
    /// The taps are those of the first finger.
    void sendTouch(osgGA::GUIEventAdapter::TouchPhase phase, const std::vector<osg::Vec2f>& fingers,
                   unsigned taps = 0);

    /// Presses and moves, with so many events in each frame. The button stays down.
    void dragAndHold(int buttons, const osg::Vec2f& from, const osg::Vec2f& to, int frames = 10,
                     int eventsPerFrame = 1);
    /// The same, then a pause and the release, so that nothing is thrown.
    void drag(int buttons, const osg::Vec2f& from, const osg::Vec2f& to, int frames = 10,
              int eventsPerFrame = 1);
    /// Each notch runs to its end. Positive ones zoom in.
    void turnWheel(const osg::Vec2f& pixel, int notches);
    void sendDoubleClick(const osg::Vec2f& pixel, int button, int modifiers = 0);
    void doubleClick(const osg::Vec2f& pixel, int button, int modifiers = 0);
    void holdKey(int key, double seconds);
    /// Runs the flight under way, or the one that the queued events start, to its end, and measures its
    /// turns.
    FrameTurns runFlight();

    // What can be seen, worked out with OSG alone.
    osg::Vec3d eye() const { return camera->getMatrix().getTrans(); }
    osg::Vec3d focalPoint() const;
    double heading() const;
    double pitch() const;
    /// Degrees clockwise from north of the view axis, over the ground at the focal point.
    double headingOverGround() const;
    osg::Vec3d worldOf(const Place& place, double altitude = 0.0) const;
    /// East, north and up at that point.
    osg::Matrixd frameAt(const Place& place, double altitude = 0.0) const;
    osg::Vec2f pixelOf(const osg::Vec3d& world) const;
    /// These two throw where there is no terrain.
    osg::Vec3d groundAt(const osg::Vec2f& pixel) const;
    double heightAboveGround(const osg::Vec3d& world) const;

    double now = 100.0;
    osg::ref_ptr<osgEarth::MapNode> map;
    osg::ref_ptr<osg::Group> designRoot = new osg::Group;
    osg::ref_ptr<support::OffscreenViewer> viewer;
    osg::ref_ptr<Map3DManipulator> camera;

private:
    osg::Vec3d groundBetween(const osg::Vec3d& start, const osg::Vec3d& end) const;
    osg::Matrixd eyeToWindow() const;
};

/// The radians by which one camera is turned against another.
double angleBetween(const osg::Matrixd& a, const osg::Matrixd& b);
/// The degrees by which a camera's view over the ground turns about the vertical, from one camera to another
/// nearby, counter-clockwise seen from above. The vertical is that of the ellipsoid under each camera's focal
/// point, so many metres ahead. It does not count itself: it is carried from the one focal point to the
/// other along the shortest way, which does not turn about it.
double turnAboutVertical(const osg::Matrixd& a, double aDistance, const osg::Matrixd& b, double bDistance);
/// The degrees between the up vectors of two cameras.
double turnOfTop(const osg::Matrixd& a, const osg::Matrixd& b);
/// The degrees by which a camera is turned about its view axis from a level horizon, the ground being that
/// under its focal point, so many metres ahead.
double rollOf(const osg::Matrixd& camera, double distance);

MATCHER_P2(IsNear, expected, tolerance, "")
{
    *result_listener << "off by " << (arg - expected).length();
    return (arg - expected).length() <= tolerance;
}

MATCHER_P(IsSameCamera, expected, "")
{
    const double apart = (arg.getTrans() - expected.getTrans()).length();
    *result_listener << apart << " m and " << angleBetween(arg, expected) << " radians off";
    return apart < 1e-3 && angleBetween(arg, expected) < 1e-6;
}

} // namespace camera_test
