/*
 * Ties a camera manipulator to a scene, its map and its terrain. setNode clears the old state and
 * calls established, which looks for a map node and, on finding one, has attachTo take its
 * coordinate system, subscribe to its terrain and set the first viewpoint. A viewpoint asked for
 * earlier waits in _pendingViewpoint until then. New tiles come back through the subscription to
 * handleTileAdded, which fits the camera to the changed ground.
 */
#include "manipulator/Map3DManipulator.h"

#include "earth/core/Notify.h"
#include "earth/terrain/MapNode.h"
#include "manipulator/CameraGeometry.h"

#include <utility>

namespace osgEarth::Util {
namespace {

using Event = osgGA::GUIEventAdapter;

constexpr double kDefaultVerticalFov = 30.0;

class ManipTerrainCallback : public TerrainCallback
{
public:
    explicit ManipTerrainCallback(Map3DManipulator* manipulator) : _manipulator(manipulator) {}

    void onTileAdded(const TileKey& key, osg::Node* graph, TerrainCallbackContext& context) override
    {
        if (osg::ref_ptr<Map3DManipulator> manipulator; _manipulator.lock(manipulator))
            manipulator->handleTileAdded(key, graph, context);
    }

private:
    // An owning pointer would close a ring: the manipulator holds the subscription, which holds
    // this callback, and none of them would be deleted.
    osg::observer_ptr<Map3DManipulator> _manipulator;
};

/// A view of the whole map from above.
Viewpoint overviewOf(const SpatialReference& srs, const osg::BoundingSphere& scene)
{
    Viewpoint overview;
    overview.heading() = Angle(0.0, Units::DEGREES);
    overview.pitch() = Angle(-89.0, Units::DEGREES);
    overview.positionOffset() = osg::Vec3d();
    if (srs.isGeographic()) {
        overview.focalPoint() = GeoPoint(&srs, -90.0, 0.0);
        // Three equatorial radii: about 19,134 km for an earth of 6,378 km.
        overview.range() = Distance(3.0 * srs.getEllipsoid()->getRadiusEquator(), Units::METERS);
    } else {
        overview.focalPoint() = GeoPoint(&srs, scene.center());
        overview.range() = Distance(2.0 * scene.radius(), Units::METERS);
    }
    return overview;
}

} // namespace

/// Keeps a callback on a terrain for as long as it lives.
class TerrainSubscription
{
public:
    TerrainSubscription(Terrain& terrain, TerrainCallback* callback) : _terrain(&terrain), _callback(callback)
    {
        terrain.addTerrainCallback(callback);
    }
    // A copy would remove the callback when it dies, while the first still counts on it.
    TerrainSubscription(const TerrainSubscription&) = delete;
    TerrainSubscription& operator=(const TerrainSubscription&) = delete;

    ~TerrainSubscription()
    {
        if (osg::ref_ptr<Terrain> terrain; _terrain.lock(terrain))
            terrain->removeTerrainCallback(_callback);
    }

private:
    osg::observer_ptr<Terrain> _terrain;
    osg::ref_ptr<TerrainCallback> _callback;
};

// getAction returns a reference, so its answer for an unbound input has to be an object that
// outlives the call.
const Map3DManipulator::Action Map3DManipulator::NullAction;

Map3DManipulator::Map3DManipulator(osg::ref_ptr<osgViewer::Viewer> viewer) : _viewer(viewer)
{
    reinitialize();
    configureDefaultSettings();
}

Map3DManipulator::Map3DManipulator(osg::ArgumentParser& arguments, osg::ref_ptr<osgViewer::Viewer> viewer)
    : Map3DManipulator(viewer)
{
    _settings->readArguments(arguments);
}

// The copy gets settings of its own, so a later change to either manipulator's does not reach the
// other. Its view and flight state start afresh.
Map3DManipulator::Map3DManipulator(const Map3DManipulator& other, osg::ref_ptr<osgViewer::Viewer> viewer)
    : osg::Object(other),
      osgGA::CameraManipulator(other),
      _viewer(viewer),
      _findNodeTraversalMask(other._findNodeTraversalMask),
      _settings(new Settings(*other._settings)),
      _tetherMode(_settings->getTetherMode())
{
    reinitialize();
}

Map3DManipulator::Map3DManipulator(const Map3DManipulator& other) = default;

Map3DManipulator::~Map3DManipulator() = default;

void Map3DManipulator::configureDefaultSettings()
{
    // Each undoes the other: a range of 1000 goes to 400, and from there back to 1000.
    const ActionOptions closer{{ActionOption::GotoRangeFactor, 0.4}};
    const ActionOptions farther{{ActionOption::GotoRangeFactor, 2.5}};

    _settings = new Settings;
    _settings->bindKey(ActionType::Home, Event::KEY_Space);

    _settings->bindMouse(ActionType::Pan, Event::LEFT_MOUSE_BUTTON);
    _settings->bindMouse(ActionType::Zoom, Event::RIGHT_MOUSE_BUTTON, 0, {{ActionOption::Continuous, true}});
    _settings->bindMouse(ActionType::Rotate, Event::MIDDLE_MOUSE_BUTTON);
    _settings->bindMouse(ActionType::Rotate, Event::LEFT_MOUSE_BUTTON | Event::RIGHT_MOUSE_BUTTON);

    _settings->bindScroll(ActionType::ZoomIn, Event::SCROLL_UP);
    _settings->bindScroll(ActionType::ZoomOut, Event::SCROLL_DOWN);

    _settings->bindKey(ActionType::PanLeft, Event::KEY_Left);
    _settings->bindKey(ActionType::PanRight, Event::KEY_Right);
    _settings->bindKey(ActionType::PanUp, Event::KEY_Up);
    _settings->bindKey(ActionType::PanDown, Event::KEY_Down);

    _settings->bindMouseDoubleClick(ActionType::Goto, Event::LEFT_MOUSE_BUTTON, 0, closer);
    _settings->bindMouseDoubleClick(ActionType::Goto, Event::RIGHT_MOUSE_BUTTON, 0, farther);
    // MODKEY_CTRL names both Ctrl keys, so bind also stores an entry for each of them alone.
    _settings->bindMouseDoubleClick(ActionType::Goto, Event::LEFT_MOUSE_BUTTON, Event::MODKEY_CTRL, farther);

    _settings->bindPinch(ActionType::Zoom);
    _settings->bindTwist(ActionType::Rotate);
    _settings->bindMultiDrag(ActionType::Rotate);
}

void Map3DManipulator::applySettings(Settings* settings)
{
    if (settings)
        _settings = settings;
    else
        configureDefaultSettings();
    // A task begun under the old bindings must not run on under the new ones.
    _task->type = Task::Type::Idle;
    flushMouseEventStack();
    setDistance(_distance);

    // Without a map there is no view yet, and a viewpoint would wait for one and become its home.
    const double pitch = CameraGeometry::eulerAnglesOf(_rotation).pitch;
    if (_srs && !osg::equivalent(pitch, clampPitch(pitch))) {
        Viewpoint viewpoint = getViewpoint();
        viewpoint.pitch() = Angle(clampPitch(pitch), Units::RADIANS);
        setViewpoint(viewpoint);
    }
}

// Leaves the settings, the node and the home viewpoint alone. Clearing _srs makes established
// search for a map again. The pending viewpoint is dropped as well, so a caller that still needs
// it has to save it first, as setNode does.
void Map3DManipulator::reinitialize()
{
    _distance = 1.0;
    clearOffsets();
    _throwing = _continuous = false;
    _lastDx = _lastDy = _throwDx = _throwDy = 0.0;
    _task = new Task;
    _lastAction = Action();
    _srs = nullptr;
    _frameDelta = 0.0;
    _pendingViewpoint.reset();
    _flightStart.reset();
    _flightTarget.reset();
    _flightArcHeight = 0.0;
    _rotateAnchor = {};
    _verticalFov = kDefaultVerticalFov;
    _askedViewpoint.reset();
    _returningToAskedPose = false;
    _keptOrthographicDistance.reset();
}

void Map3DManipulator::setNode(osg::Node* node)
{
    // A new scene is refused while the old one lives: to change scenes, pass null first.
    if (node && _node.valid())
        return;
    // Leaving a scene, or losing it as it is deleted, forgets the viewpoint that waited for its map; one
    // asked for without a scene is for this one.
    const std::optional<Viewpoint> pending =
        node && !_pendingViewpointHasScene ? _pendingViewpoint : std::nullopt;
    _node = node;
    _mapNode = nullptr;
    _terrainCallback.reset();
    reinitialize();
    _pendingViewpoint = pending;
    // From now on the wait belongs to this scene, so the next scene does not inherit it if no map
    // turns up here.
    _pendingViewpointHasScene = pending.has_value();
    established();
}

bool Map3DManipulator::established()
{
    if (_srs && _mapNode.valid() && _node.valid())
        return true;
    MapNode* mapNode = MapNode::findMapNode(_node.get());
    if (mapNode)
        attachTo(*mapNode, _node->getBound());
    return mapNode != nullptr;
}

void Map3DManipulator::attachTo(MapNode& mapNode, const osg::BoundingSphere& scene)
{
    _mapNode = &mapNode;
    _srs = mapNode.getMapSRS();
    _terrainCallback.reset();
    if (Terrain* terrain = mapNode.getTerrain())
        _terrainCallback = std::make_shared<TerrainSubscription>(*terrain, new ManipTerrainCallback(this));

    // The first flight needs a place to start from, and values for what its target leaves unset.
    const Viewpoint overview = overviewOf(*_srs, scene);
    setViewpoint(overview);

    // Taken out as it is read, so that a later attach does not go there again.
    const std::optional<Viewpoint> pending = std::exchange(_pendingViewpoint, std::nullopt);
    // What was asked for comes first, then the home, then the overview. A viewpoint that was
    // pending with 2 seconds, where no home is set, also becomes the home with those 2 seconds.
    const Viewpoint first = pending.value_or(_homeViewpoint.value_or(overview));
    const double duration = pending ? _pendingViewpointDuration : _homeViewpointDuration;
    if (!_homeViewpoint)
        setHomeViewpoint(first, duration);
    setViewpoint(first, duration);
}

void Map3DManipulator::computeHomePosition(const osg::Camera* camera, bool useBoundingBox)
{
    if (!_node.valid()) {
        osgGA::CameraManipulator::computeHomePosition(camera, useBoundingBox);
        return;
    }
    const osg::BoundingSphere& bound = _node->getBound();
    // For a radius of 100, the eye stands 350 from the centre along negative Y and 0.01 above it.
    const osg::Vec3f eye = bound.center() + osg::Vec3f(0.0f, -3.5f, 0.0001f) * bound.radius();
    // The auto-compute flag is handed back as it is, since setHomePosition overwrites it.
    setHomePosition(eye, bound.center(), CameraGeometry::kUnitZ, getAutoComputeHomePosition());
}

void Map3DManipulator::home(double)
{
    // Takes the same action that the space key has by default; the time passed in is not used.
    handleAction(Action(ActionType::Home), 0.0, 0.0, 0.0);
}

void Map3DManipulator::home(const Event&, osgGA::GUIActionAdapter& actions)
{
    home(0.0);
    actions.requestRedraw();
}

void Map3DManipulator::init(const Event&, osgGA::GUIActionAdapter&)
{
    flushMouseEventStack();
}

// Keeps an orthographic view in step with the camera's distance, which by itself does not change
// the size of things in such a projection. While the projection is perspective, it just notes the
// field of view for later.
void Map3DManipulator::updateProjection(osg::Camera* camera)
{
    const osg::Viewport* viewport = camera ? camera->getViewport() : nullptr;
    if (!_srs || !viewport || !viewport->valid())
        return;

    double zNear = 0.0, zFar = 0.0;
    if (!CameraGeometry::isOrthographic(camera->getProjectionMatrix())) {
        double fov = 0.0, aspect = 0.0;
        if (camera->getProjectionMatrixAsPerspective(fov, aspect, zNear, zFar) && fov > 0.0)
            _verticalFov = fov;
        _keptOrthographicDistance.reset();
        return;
    }

    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
    if (!_settings->getOrthoTracksPerspective() ||
        !camera->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar))
        return;
    if (_keptOrthographicDistance) {
        // Scales the present extents by the change in distance, and notes the new distance for the
        // next call: going from 1000 to 500 halves them.
        const double scale = _distance / *std::exchange(_keptOrthographicDistance, _distance);
        if (scale != 1.0)
            camera->setProjectionMatrixAsOrtho(left * scale, right * scale, bottom * scale, top * scale,
                                               zNear, zFar);
        return;
    }
    // Half the height seen at the focal point: a distance of 1000 and 30 degrees give about 268,
    // and an aspect ratio of 2 then makes x about 536.
    const double y = _distance * std::tan(osg::DegreesToRadians(_verticalFov / 2.0));
    const double x = y * viewport->aspectRatio();
    camera->setProjectionMatrixAsOrtho(-x, x, -y, y, zNear, zFar);
    OE_DEBUG << "ORTHO: "
             << "ar = " << viewport->aspectRatio() << ", width=" << viewport->width()
             << ", height=" << viewport->height() << ", dist = " << _distance << ", vfov=" << _verticalFov
             << ", X = " << x << ", Y = " << y << "\n";
}

/// The viewer's; without one, a square perspective.
osg::Matrixd Map3DManipulator::projection() const
{
    return _viewer.valid() ? _viewer->getCamera()->getProjectionMatrix()
                           : osg::Matrixd::perspective(_verticalFov, 1.0, 1.0, 2.0);
}

void Map3DManipulator::handleTileAdded(const TileKey& key, osg::Node*, TerrainCallbackContext&)
{
    if (!_settings->getTerrainAvoidanceEnabled() || isTethering() ||
        !key.getExtent().contains(_centerMap.x(), _centerMap.y()))
        return;

    // Until something else moves the camera, the viewpoint that it was asked to holds. The camera's own
    // return towards it starts again from where it is.
    const bool asAsked = _askedViewpoint && getMatrix() == _askedPoseMatrix;
    // The matrices must be exactly equal, so the smallest move ends the hold. A flight under way
    // is restarted here only if it is the camera's own return; another one goes on undisturbed.
    if (asAsked && (_returningToAskedPose || !isSettingViewpoint())) {
        returnTowardsAskedPose(std::nullopt);
        return;
    }
    if (isSettingViewpoint())
        return;
    _askedViewpoint.reset();

    // A camera placed otherwise stands where it is, looking at the ground ahead. A buried eye would take the
    // underside of the hill for what it looks at, so it is lifted first.
    if (heightAboveTerrain(getMatrix().getTrans()).value_or(0.0) >= 0.0)
        recalculateCenterFromLookVector();
    // Lifting the eye shifts what it looks at, so the focal point is worked out again afterwards.
    // An eye 5 metres under the ground skips the first calculation and relies on the second; where
    // no terrain height is known, it counts as not buried.
    collisionDetect();
    recalculateCenterFromLookVector();
}

} // namespace osgEarth::Util
