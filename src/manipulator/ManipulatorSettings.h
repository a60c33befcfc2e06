#pragma once

#include "earth/core/Revision.h"
#include "manipulator/ManipulatorAction.h"

#include <osg/Referenced>

#include <limits>
#include <map>

namespace osg {
class ArgumentParser;
}

namespace osgEarth::Util {

/// How much of its node's motion a tethered camera takes on.
enum class TetherMode : std::int32_t
{
    Center,
    CenterAndRotation,
    CenterAndHeading
};

/// The input bindings of a Map3DManipulator, and the numbers that tune it. Several manipulators may share
/// one. It has no lock: change it on the render thread, or while that is paused.
class VELTRIX_API ManipulatorSettings : public osg::Referenced, public Revisioned
{
public:
    using Action = ManipulatorAction;
    using ActionType = ManipulatorActionType;

    /// Metres. Any other terrain avoidance distance tells a drag that the camera is locked on a model.
    static constexpr double kUnlockedClearance = 30.0;
    /// Degrees: just short of straight down, where a heading would have no meaning.
    static constexpr double kSteepestPitch = -89.9;

    /// Replaces an earlier binding. One that names both keys of a modifier holds for each key alone too.
    void bind(const BindingKey& input, const Action& action);
    void bindMouse(ActionType type, int buttonMask, int modifierMask = 0, const ActionOptions& options = {});
    void bindMouseDoubleClick(ActionType type, int buttonMask, int modifierMask = 0,
                              const ActionOptions& options = {});
    void bindKey(ActionType type, int key, int modifierMask = 0, const ActionOptions& options = {});
    void bindScroll(ActionType type, int motion, int modifierMask = 0, const ActionOptions& options = {});
    void bindPinch(ActionType type, const ActionOptions& options = {});
    void bindTwist(ActionType type, const ActionOptions& options = {});
    void bindMultiDrag(ActionType type, const ActionOptions& options = {});

    /// Map3DManipulator::NullAction when nothing is bound. Num lock and caps lock make no difference.
    const Action& getAction(int eventType, int inputMask, int modifierMask) const;
    /// Every input that is bound, with a binding to both keys of a modifier stored for each key alone too.
    const std::map<BindingKey, Action>& getBindings() const { return _bindings; }

    /// Consumes the "--manip-..." options.
    void readArguments(osg::ArgumentParser& arguments);

    /// Whether a continuous rotation turns about one axis at a time.
    bool getSingleAxisRotation() const { return _singleAxisRotation; }

    double getMouseSensitivity() const { return _mouseSensitivity; }
    void setMouseSensitivity(double factor) { _mouseSensitivity = factor; }
    double getKeyboardSensitivity() const { return _keyboardSensitivity; }
    void setKeyboardSensitivity(double factor) { _keyboardSensitivity = factor; }
    /// On a globe, the wheel itself rewrites this as it nears the anchor.
    double getScrollSensitivity() const { return _scrollSensitivity; }
    void setScrollSensitivity(double factor) { _scrollSensitivity = factor; }
    /// Per pixel.
    double getTouchSensitivity() const { return _touchSensitivity; }

    /// Degrees; negative looks down.
    double getMinPitch() const { return _minPitch; }
    double getMaxPitch() const { return _maxPitch; }
    void setMinMaxPitch(double min, double max);

    /// The metres by which a pan may shift a tethered camera sideways and upwards.
    double getMaxXOffset() const { return _maxXOffset; }
    double getMaxYOffset() const { return _maxYOffset; }
    void setMaxOffset(double x, double y);

    /// Metres from the focal point.
    double getMinDistance() const { return _minDistance; }
    double getMaxDistance() const { return _maxDistance; }
    void setMinMaxDistance(double min, double max);

    TetherMode getTetherMode() const { return _tetherMode; }
    void setTetherMode(TetherMode mode) { _tetherMode = mode; }
    const std::vector<ActionType>& getBreakTetherActions() const { return _breakTetherActions; }
    void setBreakTetherActions(std::vector<ActionType> types) { _breakTetherActions = std::move(types); }

    /// Whether a long flight climbs on its way.
    bool getArcViewpoints() const { return _arcViewpoints; }
    /// Whether a flight's length decides its duration, within the limits below (seconds).
    bool getAutoViewpointDurationEnabled() const { return _autoViewpointDurationEnabled; }
    void setAutoViewpointDurationEnabled(bool enabled) { _autoViewpointDurationEnabled = enabled; }
    void getAutoViewpointDurationLimits(double& min, double& max) const;

    /// Whether an orthographic view shows as much at the focal point as the last perspective one would.
    bool getOrthoTracksPerspective() const { return _orthoTracksPerspective; }
    void setOrthoTracksPerspective(bool enabled) { _orthoTracksPerspective = enabled; }

    bool getTerrainAvoidanceEnabled() const { return _terrainAvoidanceEnabled; }
    void setTerrainAvoidanceEnabled(bool enabled) { _terrainAvoidanceEnabled = enabled; }
    /// The least height of the eye above the terrain. Lock mode rewrites it.
    double getTerrainAvoidanceMinimumDistance() const { return _terrainAvoidanceMinimumDistance; }
    void setTerrainAvoidanceMinimumDistance(double metres) { _terrainAvoidanceMinimumDistance = metres; }

    /// Whether a drag that is released in motion glides on.
    bool getThrowingEnabled() const { return _throwingEnabled; }
    void setThrowingEnabled(bool enabled) { _throwingEnabled = enabled; }
    /// The share of its speed that a throw loses with each frame.
    double getThrowDecayRate() const { return _throwDecayRate; }

protected:
    ~ManipulatorSettings() override = default;

private:
    std::map<BindingKey, Action> _bindings;
    bool _singleAxisRotation = false;
    double _mouseSensitivity = 1.0;
    double _keyboardSensitivity = 1.0;
    double _scrollSensitivity = 1.0;
    double _touchSensitivity = 0.005;
    double _minPitch = kSteepestPitch;
    double _maxPitch = -1.0;
    double _maxXOffset = 0.0;
    double _maxYOffset = 0.0;
    double _minDistance = 1.0;
    double _maxDistance = std::numeric_limits<double>::max();
    TetherMode _tetherMode = TetherMode::Center;
    std::vector<ActionType> _breakTetherActions;
    bool _arcViewpoints = true;
    bool _autoViewpointDurationEnabled = false;
    double _minViewpointDuration = 3.0;
    double _maxViewpointDuration = 8.0;
    bool _orthoTracksPerspective = true;
    bool _terrainAvoidanceEnabled = true;
    double _terrainAvoidanceMinimumDistance = kUnlockedClearance;
    bool _throwingEnabled = true;
    double _throwDecayRate = 0.1;
};

} // namespace osgEarth::Util
