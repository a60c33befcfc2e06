#pragma once

#include "manipulator/IManipulatorSubject.h"
#include "manipulator/ManipulatorSettings.h"
#include "manipulator/TouchGestures.h"

#include <osgGA/CameraManipulator>
#include <osgViewer/Viewer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace osgEarth {
class MapNode;
class TileKey;
struct TerrainCallbackContext;
} // namespace osgEarth

namespace osgEarth::Util {

class TerrainSubscription;

/// The camera of a globe view. It looks at a focal point on the map, the centre, from a distance and with a
/// rotation relative to the local frame there; its matrix is composed from these.
///
/// Points are in world coordinates, lengths in metres, times in seconds and angles in radians, unless said
/// otherwise. Deltas are in normalised window units: 2 is the whole width or height, and y points up.
/// Nothing is locked: use it on the render thread, or while that is paused.
class VELTRIX_API Map3DManipulator : public osgGA::CameraManipulator, public IManipulatorSubject
{
public:
    using Action = ManipulatorAction;
    using ActionType = ManipulatorActionType;
    using ActionOption = Util::ActionOption;
    using ActionOptions = Util::ActionOptions;
    using BindingKey = Util::BindingKey;
    using Settings = ManipulatorSettings;
    using TouchEvent = Util::TouchEvent;
    using Clock = std::function<double()>;

    class TetherCallback : public osg::Referenced
    {
    public:
        /// The node that the camera follows from now on, or null.
        virtual void operator()(osg::Node* tetherNode) = 0;
    };

    /// What an input without a binding does.
    static const Action NullAction;

    // Life cycle: Map3DManipulator.cpp

    /// The viewer, in whose window the pointer moves, is only observed.
    explicit Map3DManipulator(osg::ref_ptr<osgViewer::Viewer> viewer);
    Map3DManipulator(osg::ArgumentParser& arguments, osg::ref_ptr<osgViewer::Viewer> viewer);
    /// A fresh manipulator with a copy of the other's settings.
    Map3DManipulator(const Map3DManipulator& other, osg::ref_ptr<osgViewer::Viewer> viewer);
    Map3DManipulator(const Map3DManipulator& other);

    const char* className() const override { return "Map3DManipulator"; }
    void getUsage(osg::ApplicationUsage&) const override {}

    /// The scene that holds the map. While one is set and alive, only null replaces it.
    void setNode(osg::Node* node) override;
    using osgGA::CameraManipulator::getNode;
    osg::Node* getNode() override { return _node.get(); }
    unsigned getFindNodeTraversalMask() const { return _findNodeTraversalMask; }
    void setFindNodeTraversalMask(const unsigned& mask) { _findNodeTraversalMask = mask; }

    Settings* getSettings() const { return _settings; }
    /// Null restores the defaults. The view is brought within the new limits.
    void applySettings(Settings* settings);

    /// Replaces osg::Timer as the source of the time.
    void setClock(Clock clock) { _clock = std::move(clock); }

    /// Keeps the extents that the host has just given the orthographic projection, which would otherwise
    /// show as much as the last perspective one. From then on they grow and shrink with the distance, until
    /// the projection is next seen as a perspective.
    void keepOrthographicExtents() { _keptOrthographicDistance = _distance; }
    /// Gives an orthographic projection the extents that the camera calls for, as each event does. Called
    /// after each of the host's own changes, it lets the next one find them. Without a map, it does nothing.
    void updateProjection(osg::Camera* camera);

    void computeHomePosition(const osg::Camera* camera = nullptr, bool useBoundingBox = false) override;
    void home(double unused) override;
    void home(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions) override;
    void init(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions) override;

    /// Keeps the focal point on, and the eye above, the terrain as that gets finer.
    virtual void handleTileAdded(const TileKey& key, osg::Node* graph, TerrainCallbackContext& context);

    // Input: Map3DManipulatorEvents.cpp

    using osgGA::CameraManipulator::handle;
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions) override;

    // The camera's state: Map3DManipulatorPose.cpp

    /// Where the view axis misses the terrain, the camera looks straight down instead. These two, like
    /// setByLookAt(), end a flight that is under way, and a throw or a wheel step that glides on. Like every
    /// placement, they leave no eye under the ground: one that is given there is lifted, and looks for what
    /// it sees from there.
    void setByMatrix(const osg::Matrixd& matrix) override;
    void setByInverseMatrix(const osg::Matrixd& matrix) override;
    osg::Matrixd getMatrix() const override;
    osg::Matrixd getInverseMatrix() const override;
    void updateCamera(osg::Camera& camera) override;

    osgUtil::SceneView::FusionDistanceMode getFusionDistanceMode() const override;
    float getFusionDistanceValue() const override { return static_cast<float>(_distance); }

    /// The focal point goes to where the view axis meets the terrain, and the offsets are cleared.
    void setByLookAt(const osg::Vec3d& eye, const osg::Vec3d& center, const osg::Vec3d& up);
    /// The focal point goes to the centre, and the offsets stay.
    void setByLookAtRaw(const osg::Vec3d& eye, const osg::Vec3d& center, const osg::Vec3d& up);

    const GeoPoint& centerMap() const { return _centerMap; }
    /// Moves the focal point, and the camera with it, vertically onto the terrain.
    void recalculateCenter() { recalculateCenter(_centerLocalFrame); }

    double getDistance() const { return _distance; }
    /// Within the limits of the settings.
    void setDistance(double distance);
    static double getDistanceFromZoomFormula(double zoomLevel);

    const osg::Quat& getRotation() const { return _rotation; }
    void setRotation(const osg::Quat& rotation) { _rotation = rotation; }

    /// The azimuth is clockwise from north, within ±π; a negative pitch looks down. Null is skipped.
    static void getEulerAngles(const osg::Quat& rotation, double* azimuth, double* pitch);
    /// Those of the camera as it is seen, with what it has taken on from a tether.
    void getCompositeEulerAngles(double* azimuth, double* pitch) const;
    static osg::Quat getQuaternion(double azimuth, double pitch);
    /// The shortest rotation that turns one direction into the other.
    static osg::Quat GetRotation(osg::Vec3d from, osg::Vec3d to);

    // Flights: Map3DManipulatorFlight.cpp

    /// What the viewpoint leaves unset stays as it is. One with a node tethers the camera to it. Before
    /// there is a map, the request waits for it.
    void setViewpoint(const Viewpoint& viewpoint, double duration = 0.0) override;
    Viewpoint getViewpoint() const override;
    bool isSettingViewpoint() const { return _flightStart && _flightTarget; }
    void setHomeViewpoint(const Viewpoint& viewpoint, double duration = 0.0);

    /// Ends a flight that is under way and leaves the camera where it is, as the host's own placement of the
    /// camera does. A tether goes on.
    void endFlight();
    /// Each of these ends any flight and any tether.
    void clearViewpoint();
    void breakTether() { clearViewpoint(); }
    void cancelViewpointTransition() { clearViewpoint(); }

    // Following a node: Map3DManipulatorTether.cpp

    /// Flies to the node, which is only observed, and stays with it. Null ends the tether.
    void setTetherNode(osg::Node* node, double duration = 0.0);
    void setTetherNode(osg::Node* node, double duration, double headingDegrees, double pitchDegrees,
                       double range);
    osg::Node* getTetherNode() const;
    bool isTethering() const { return getTetherNode() != nullptr; }
    Viewpoint getTetherNodeViewpoint() const;
    TetherCallback* getTetherCallback() const { return _tetherCallback; }
    void setTetherCallback(TetherCallback* callback) { _tetherCallback = callback; }

    // Motions: Map3DManipulatorPan.cpp, Map3DManipulatorRotate.cpp and Map3DManipulatorZoom.cpp

    /// Moves the ground as a drag from the focal point would. While the pointer drags, its own path counts
    /// instead of the deltas. A tethered camera only shifts in its own plane.
    virtual void pan(double dx, double dy);
    /// Adds dx to the heading and dy to the pitch: about the anchor near the ground, else about the centre.
    virtual void rotate(double dx, double dy);
    /// Multiplies the distance by 1 + dy. On a globe, the wheel closes in on the point under the pointer.
    virtual void zoom(double dx, double dy);

    /// Whether input may rotate the camera.
    void SetRotate(bool enabled) { _rotateEnabled = enabled; }

    // Locking on a model: Map3DManipulatorLock.cpp

    /// While locked, the eye stays as high above the terrain as the anchor is, a drag moves at the anchor's
    /// pace, and the space key does not fly home. No input ends it.
    void SetLockMode(bool lock, osg::Vec3d anchor);
    bool IsLockMode() const { return _lockMode; }
    void LockFoucusDistance();
    void UnlockFoucusDistance();
    /// 1 unbinds the space key; any other mode binds it to the flight home.
    void SetSpaceKeyMode(int mode);

    const osg::Vec3d& getRotateAnchor() const { return _rotateAnchor; }
    void setRotateAnchor(const osg::Vec3d& anchor) { _rotateAnchor = anchor; }

    // The terrain: Map3DManipulatorTerrain.cpp

    /// The terrain at a window position. On a projected map, a point below height 0 is a miss.
    bool screenToWorld(float x, float y, osg::View* view, osg::Vec3d& point) const;
    /// Moves the point vertically onto the terrain, if there is any within 1000 km.
    bool GetIntersectPt(osg::Vec3d& point) const;
    /// The look-at of a view matrix, with its centre on the terrain. False when the axis misses that.
    bool IntersectLookVector(osg::Matrixd viewMatrix, osg::Vec3d& eye, osg::Vec3d& center,
                             osg::Vec3d& up) const;

    // Following other cameras: Map3DManipulatorSync.cpp

    // osg::Referenced has members of these names too.
    using IManipulatorSubject::addObserver;
    using IManipulatorSubject::removeObserver;

    /// Looks at the sender's focal point from the sender's distance, with its own heading and pitch.
    void handleFromObserver(INotifyThings* notification) override;

protected:
    /// A motion that goes on over several frames: that of a held key, or of one step of the wheel.
    struct Task : osg::Referenced
    {
        enum class Type : std::int32_t
        {
            Idle,
            Pan,
            Rotate,
            Zoom
        };

        Type type = Type::Idle;
        double dx = 0.0; ///< Per second.
        double dy = 0.0;
        double remainingDuration = 0.0;
        double timeLastService = 0.0;
    };

    ~Map3DManipulator() override;

    // Life cycle
    void configureDefaultSettings();
    void reinitialize();
    /// Attaches to the map as soon as the scene has one. True from then on.
    bool established();

    // Input
    bool isMouseMoving() const;
    bool isMouseClick(const osgGA::GUIEventAdapter* release) const;
    void addMouseEvent(const osgGA::GUIEventAdapter& event);
    void flushMouseEventStack();
    void resetMouse(osgGA::GUIActionAdapter& actions, bool flush);
    void addTouchEvents(const osgGA::GUIEventAdapter& event);
    bool parseTouchEvents(std::vector<TouchEvent>& events) const;

    // From actions to motions: Map3DManipulatorActions.cpp
    virtual bool handleMouseAction(const Action& action, osg::View* view);
    virtual bool handleMouseClickAction(const Action&) { return false; }
    virtual bool handleKeyboardAction(const Action& action, double duration);
    virtual bool handleScrollAction(const Action& action, double duration);
    virtual bool handlePointAction(const Action& action, float x, float y, osg::View* view);
    virtual void handleContinuousAction(const Action& action, osg::View* view);
    virtual void handleMovementAction(const ActionType& type, double dx, double dy, osg::View* view);
    /// Flies home, or starts a task with the deltas as its rates.
    bool handleAction(const Action& action, double dx, double dy, double duration);
    static void applyOptionsToDeltas(const Action& action, double& dx, double& dy);
    /// True while the task goes on.
    bool serviceTask();
    void dumpActionInfo(const Action& action, osg::NotifySeverity severity) const;

    // The camera's state
    bool createLocalCoordFrame(const osg::Vec3d& point, osg::Matrixd& frame) const;
    /// Leaves the centre rotation to the caller.
    void setCenter(const osg::Vec3d& point);
    /// The rotation of a view that looks straight down on the point, with north at the top.
    osg::Matrixd getRotation(const osg::Vec3d& point) const;
    osg::Quat computeCenterRotation(const osg::Vec3d& point) const;
    /// Puts the focal point where the view axis meets the ground. The camera does not move.
    bool recalculateCenterFromLookVector();
    /// Moves the focal point along the frame's z axis to the nearest terrain.
    void recalculateCenter(const osg::Matrixd& frame);
    void recalculateRoll();
    void collapseTetherRotationIntoRotation();

    // Flights and tethers
    /// Returns the flight's eased progress, from 0 to 1.
    double setViewpointFrame(double time);
    /// On the earth's axis, where a centre has no longitude of its own, it keeps the one it had, unless
    /// another is given.
    void setLookAt(const osg::Vec3d& center, double azimuth, double pitch, double range,
                   const osg::Vec3d& positionOffset, std::optional<double> longitudeOnAxis = std::nullopt);
    /// Turns what a flight or a tether left behind into a plain view of the terrain.
    void resetLookAt();
    void updateTether();

    /// One step of the wheel on a globe; a negative one zooms in.
    void NormalZoom(double dz);

    // The terrain
    /// The first point of the terrain on a segment. Models are not hit.
    bool intersect(const osg::Vec3d& start, const osg::Vec3d& end, osg::Vec3d& point,
                   osg::Vec3d& normal) const;
    /// IntersectLookVector() of this camera, with a smooth earth standing in where the terrain is missed.
    bool intersectLookVector(osg::Vec3d& eye, osg::Vec3d& target, osg::Vec3d& up) const;
    /// Lifts an eye that is too low. It keeps looking at the focal point.
    void collisionDetect();

private:
    /// The distance below which the camera counts as near the ground.
    static constexpr double kNearGround = 150000.0;
    static constexpr const char* kLogTag = "[EarthManip] ";

    /// Whether an event was consumed, and the action that it ran.
    struct Response
    {
        bool handled = false;
        Action action;
    };

    // Life cycle
    void attachTo(MapNode& mapNode, const osg::BoundingSphere& scene);
    osg::Matrixd projection() const;

    // Input
    void handleFrame(osgGA::GUIActionAdapter& actions, double now);
    void advanceFlight();
    void advanceThrow(osg::View* view);
    void noteTakenEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions);
    bool isPartOfTakenPress(const osgGA::GUIEventAdapter& event);
    Response handleInput(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions, double now);
    Response handleTouch(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions);
    void handleGesture(const TouchEvent& gesture, const Action& action, const osgGA::GUIEventAdapter& event,
                       osg::View* view);
    Response handlePush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions);
    Response handleDrag(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions, double now);
    Response handleRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions, double now);
    Response handleClick(int eventType, const osgGA::GUIEventAdapter& event,
                         osgGA::GUIActionAdapter& actions);
    Response handleKeyDown(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions);
    Response handleKeyUp(osgGA::GUIActionAdapter& actions);
    Response handleScroll(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions);
    bool startThrow(double now);
    const Action& actionBoundTo(const osgGA::GUIEventAdapter& event) const;
    bool breaksTether(const osgGA::GUIEventAdapter& event) const;

    // From actions to motions
    bool handleDirectedAction(const Action& action, double rate, double duration);
    /// The share is that of the pointer's last step which a pan takes: less than all of it in a throw.
    void handlePointerMovement(ActionType type, double dx, double dy, osg::View* view, double share = 1.0);

    // The camera's state
    bool isGeographic() const { return _srs && _srs->isGeographic(); }
    /// East, north and up at a point. On the earth's axis, those of the meridian given.
    osg::Matrixd localFrameAt(const osg::Vec3d& point, double longitudeOnAxis) const;
    osg::Vec3d upAt(const osg::Vec3d& point) const;
    osg::Quat worldRotation() const { return _rotation * _tetherRotation * _centerRotation; }
    double clampPitch(double pitch) const;
    /// Of a camera that is not rolled, with the azimuth wrapped and the pitch within the limits.
    osg::Quat unrolledRotation(double azimuth, double pitch) const;
    bool isOnEarthAxis(const osg::Vec3d& point) const;
    void setCenterAt(const osg::Vec3d& point, double longitudeOnAxis);
    void setCenterAndFrame(const osg::Vec3d& point);
    void setCenterAndFrame(const osg::Vec3d& point, double longitudeOnAxis);
    void slideCenterTo(const osg::Vec3d& point);
    void setWorldRotation(const osg::Quat& rotation);
    void focusOn(const osg::Vec3d& point, const osg::Matrixd& camera);
    bool focusOnTerrainAhead(const osg::Matrixd& camera);
    void clearOffsets();
    void endGlide();
    void lookAtRaw(const osg::Vec3d& eye, const osg::Vec3d& center, const osg::Vec3d& up);
    void placeCamera(const osg::Vec3d& eye, const std::function<void(const osg::Vec3d& eye)>& pose);
    osg::Vec3d eyeOutOfTerrain(const osg::Vec3d& eye) const;

    /// What makes up the camera's place, to be put back after a trial.
    struct Pose
    {
        osg::Vec3d center;
        GeoPoint centerMap;
        double centerHeight;
        osg::Matrixd centerLocalFrame;
        osg::Quat centerRotation;
        osg::Quat tetherRotation;
        osg::Quat rotation;
        double distance;
        osg::Vec3d positionOffset;
        osg::Vec2d screenOffset;
    };
    Pose pose() const;
    void restore(const Pose& pose);

    // Flights and tethers
    void takeOnFrameAtCenter();
    Viewpoint flightStartFromHere() const;
    Viewpoint completed(Viewpoint target) const;
    std::optional<osg::Vec3d> placeOf(const Viewpoint& viewpoint) const;
    static std::optional<osg::Matrixd> frameOf(const osg::Node* node);
    void beginFlight(const Viewpoint& start, const Viewpoint& target, double duration);
    bool moveAlongFlight(const Viewpoint& start, const Viewpoint& target, double progress);
    void followRotationOf(const osg::Matrixd& nodeToWorld, double progress);
    void releaseVanishedTether();
    void reportTetherChange(const osg::Node* formerNode);
    void standAsAsked();
    void returnTowardsAskedPose(const std::optional<Viewpoint>& formerGoal);
    void raiseBuriedCenter();

    // Motions
    void shiftInCameraPlane(double dx, double dy);
    bool panWithPointer();
    bool panByDeltas(double dx, double dy);
    void slideHolding(const osg::Vec3d& step, const osg::Vec3d& held, const osg::Vec3d& inCamera);
    std::optional<osg::Vec3d> levelStepToAlign(const osg::Vec3d& held, const osg::Vec3d& inCamera,
                                               double limit) const;
    void shiftLevel(const osg::Vec3d& step);
    double paceOfLockedDrag(const osg::Vec3d& underPointer) const;
    bool slideCenterOverTerrain(osg::Vec3d point);
    bool exceedsPitchLimits(double change) const;
    void rotateAboutAnchor(double dx, double dy);
    void rotateAboutCenter(double dx, double dy);
    bool isWheelZoom() const;
    bool adaptWheelSensitivity(double dz);
    osg::Vec3d anchorInUse() const;
    std::optional<double> anchorHeight() const;
    void notifyOfMove();

    // The terrain
    std::optional<osg::Vec3d> terrainBetween(const osg::Vec3d& start, const osg::Vec3d& end) const;
    std::optional<osg::Vec3d> terrainAlong(const osg::Vec3d& start, const osg::Vec3d& direction) const;
    std::optional<osg::Vec3d> terrainAtVertical(const osg::Vec3d& point, double reach) const;
    std::optional<osg::Vec3d> terrainSeenFrom(const osg::Vec3d& eye, const osg::Vec3d& direction) const;
    std::optional<osg::Vec3d> terrainUnder(const osgGA::GUIEventAdapter& event) const;
    std::optional<double> heightAboveTerrain(const osg::Vec3d& point) const;
    bool isThroughTheEarth(const osg::Vec3d& eye, const osg::Vec3d& hit) const;
    double reachAcrossScene(const osg::Vec3d& from) const;

    // The mouse and the fingers
    std::deque<TouchPoints> _touchPointHistory; ///< The previous set and the current one.
    osg::ref_ptr<const osgGA::GUIEventAdapter> _previousEvent;
    osg::ref_ptr<const osgGA::GUIEventAdapter> _currentEvent;
    osg::ref_ptr<const osgGA::GUIEventAdapter> _mouseDownEvent;
    osg::observer_ptr<osg::View> _lastEventView;
    Action _lastAction;
    double _timeLastEvent = 0.0;
    bool _followingPointer = false;    ///< The pan or zoom being called comes from a drag or the wheel.
    bool _pressTakenElsewhere = false; ///< Since the last press that reached the camera.
    double _pointerStepShare = 1.0;    ///< Of the pointer's last step, that the pan being called takes.

    // The scene
    osg::observer_ptr<osgViewer::Viewer> _viewer;
    osg::observer_ptr<osg::Node> _node;
    osg::observer_ptr<MapNode> _mapNode;
    osg::ref_ptr<const SpatialReference> _srs;
    std::shared_ptr<TerrainSubscription> _terrainCallback;
    unsigned _findNodeTraversalMask = 1;
    osg::ref_ptr<Settings> _settings;

    // Time
    Clock _clock = [] { return osg::Timer::instance()->time_s(); };
    double _timeLastFrame = 0.0;
    double _timeNow = 0.0;
    double _frameDelta = 0.0;
    unsigned _frameCount = 0;

    // Motions that outlast their event
    bool _throwing = false;
    double _throwDx = 0.0;
    double _throwDy = 0.0;
    double _lastDx = 0.0;
    double _lastDy = 0.0;
    osg::ref_ptr<Task> _task;
    bool _continuous = false;
    double _continuousDx = 0.0; ///< Per sixtieth of a second.
    double _continuousDy = 0.0;
    double _lastContinuousActionTime = 0.0;

    // The camera
    osg::Vec3d _center;
    GeoPoint _centerMap;
    double _centerHeight = 0.0; ///< From the earth's centre on a globe.
    osg::Matrixd _centerLocalFrame;
    osg::Quat _centerRotation;
    osg::Quat _tetherRotation;
    osg::Quat _rotation; ///< Relative to the two above.
    double _distance = 1.0;
    osg::Vec3d _positionOffset; ///< Of the focal point, in the centre's frame.
    osg::Vec2d _screenOffset;   ///< Of the eye, in the camera's plane.
    double _verticalFov = 0.0;  ///< Degrees, of the last perspective projection.
    /// The distance at which the orthographic projection had the extents that it has.
    std::optional<double> _keptOrthographicDistance;

    // Flights and tethers
    std::optional<Viewpoint> _pendingViewpoint;
    double _pendingViewpointDuration = 0.0;
    bool _pendingViewpointHasScene = false; ///< It was asked for in a scene, which it goes with.
    std::optional<Viewpoint> _homeViewpoint;
    double _homeViewpointDuration = 0.0;
    std::optional<Viewpoint> _flightStart;
    std::optional<Viewpoint> _flightTarget; ///< Outlasts the flight when it names a node: the tether.
    std::optional<double> _flightStartTime;
    double _flightDuration = 0.0;
    double _flightArcHeight = 0.0;
    osg::Quat _flightStartTetherRotation;
    osg::Quat _flightEndTetherRotation;
    osg::Vec2d _flightStartScreenOffset; ///< Which the flight takes away, as it goes.
    /// What the camera's rotation had at the start beyond the flight's heading and pitch: the roll that a
    /// node left, or a pitch beyond the limits. The flight takes it away as it goes.
    osg::Quat _flightStartRoll;
    /// The viewpoint that the last flight or jump was asked to, for as long as only the camera's own return
    /// towards it has moved the camera since: the finer tiles that come later may let it stand closer to it.
    std::optional<Viewpoint> _askedViewpoint;
    osg::Matrixd _askedPoseMatrix;               ///< The camera as its own settling last left it.
    bool _returningToAskedPose = false;          ///< The flight under way is that return.
    TetherMode _tetherMode = TetherMode::Center; ///< As the last tether update found it.
    osg::ref_ptr<TetherCallback> _tetherCallback;

    // The anchor
    osg::Vec3d _rotateAnchor;
    bool _lockMode = false;
    int _spaceKeyMode = 0;
    bool _rotateEnabled = true;
};

} // namespace osgEarth::Util
