/*
 * Maps inputs to actions and keeps the limits within which a manipulator moves. The bind helpers
 * build a key from event type, input and modifier mask and hand it to bind, which stores an entry
 * for each key that expandSpec yields, so that getAction can do with a single exact lookup. Pitch
 * and distance limits from the command line go through the same setters as those from code, and so
 * are treated alike.
 */
#include "manipulator/ManipulatorSettings.h"

#include "manipulator/Map3DManipulator.h"

#include <osg/ArgumentParser>

namespace osgEarth::Util {
namespace {

using Event = osgGA::GUIEventAdapter;

// Degrees, just short of straight up.
constexpr double kHighestPitch = 89.0;

// The bits of one modifier's two keys. Combined masks of osgGA, such as MODKEY_CTRL, hold both.
struct ModifierPair
{
    int left;
    int right;
};

constexpr ModifierPair kModifierPairs[] = {{Event::MODKEY_LEFT_CTRL, Event::MODKEY_RIGHT_CTRL},
                                           {Event::MODKEY_LEFT_ALT, Event::MODKEY_RIGHT_ALT},
                                           {Event::MODKEY_LEFT_SHIFT, Event::MODKEY_RIGHT_SHIFT},
                                           {Event::MODKEY_LEFT_META, Event::MODKEY_RIGHT_META},
                                           {Event::MODKEY_LEFT_HYPER, Event::MODKEY_RIGHT_HYPER}};

/// Appends the input, and those in which the first modifier that it names by both keys has only one.
void expandSpec(const BindingKey& input, std::vector<BindingKey>& inputs)
{
    for (const auto [left, right] : kModifierPairs) {
        // MODKEY_CTRL yields three inputs: right Ctrl alone, left Ctrl alone, and both. An event
        // with just one of the bits would not match the combined mask, as the lookup compares
        // masks exactly.
        if ((input.modifierMask & left) && (input.modifierMask & right)) {
            expandSpec({input.eventType, input.inputMask, input.modifierMask & ~left}, inputs);
            expandSpec({input.eventType, input.inputMask, input.modifierMask & ~right}, inputs);
            // The two calls above take care of the later modifiers in the mask.
            break;
        }
    }
    inputs.push_back(input);
}

} // namespace

void ManipulatorSettings::bind(const BindingKey& input, const Action& action)
{
    std::vector<BindingKey> inputs;
    expandSpec(input, inputs);
    for (const BindingKey& each : inputs)
        _bindings[each] = action;
}

void ManipulatorSettings::bindMouse(ActionType type, int buttonMask, int modifierMask,
                                    const ActionOptions& options)
{
    bind({Event::DRAG, buttonMask, modifierMask}, Action(type, options));
}

void ManipulatorSettings::bindMouseDoubleClick(ActionType type, int buttonMask, int modifierMask,
                                               const ActionOptions& options)
{
    bind({Event::DOUBLECLICK, buttonMask, modifierMask}, Action(type, options));
}

void ManipulatorSettings::bindKey(ActionType type, int key, int modifierMask, const ActionOptions& options)
{
    bind({Event::KEYDOWN, key, modifierMask}, Action(type, options));
}

void ManipulatorSettings::bindScroll(ActionType type, int motion, int modifierMask,
                                     const ActionOptions& options)
{
    bind({Event::SCROLL, motion, modifierMask}, Action(type, options));
}

void ManipulatorSettings::bindPinch(ActionType type, const ActionOptions& options)
{
    // No button or modifier goes into a gesture's key, so a lookup has to pass 0 for both masks.
    bind({BindingKey::MultiPinch}, Action(type, options));
}

void ManipulatorSettings::bindTwist(ActionType type, const ActionOptions& options)
{
    bind({BindingKey::MultiTwist}, Action(type, options));
}

void ManipulatorSettings::bindMultiDrag(ActionType type, const ActionOptions& options)
{
    bind({BindingKey::MultiDrag}, Action(type, options));
}

const ManipulatorAction& ManipulatorSettings::getAction(int eventType, int inputMask, int modifierMask) const
{
    // The lock keys set bits in the mask too, which would spoil the exact match while one is on.
    constexpr int kLocks = Event::MODKEY_NUM_LOCK | Event::MODKEY_CAPS_LOCK;
    const auto found = _bindings.find({eventType, inputMask, modifierMask & ~kLocks});
    return found == _bindings.end() ? Map3DManipulator::NullAction : found->second;
}

void ManipulatorSettings::readArguments(osg::ArgumentParser& arguments)
{
    // An option that is absent leaves its target untouched, so the default stays.
    arguments.read("--manip-terrain-avoidance", _terrainAvoidanceEnabled);
    arguments.read("--manip-terrain-avoidance-min-distance", _terrainAvoidanceMinimumDistance);

    // Each limit is set together with its present partner. From the default pitches, a minimum of
    // 10 first lifts the maximum from -1 to 10; a maximum of 20 then gives 10 to 20.
    double value = 0.0;
    if (arguments.read("--manip-min-distance", value))
        setMinMaxDistance(value, _maxDistance);
    if (arguments.read("--manip-max-distance", value))
        setMinMaxDistance(_minDistance, value);
    if (arguments.read("--manip-min-pitch", value))
        setMinMaxPitch(value, _maxPitch);
    if (arguments.read("--manip-max-pitch", value))
        setMinMaxPitch(_minPitch, value);
}

void ManipulatorSettings::setMinMaxPitch(double min, double max)
{
    // A minimum of -95 becomes -89.9.
    _minPitch = osg::clampBetween(min, kSteepestPitch, kHighestPitch);
    _maxPitch = osg::clampBetween(max, min, kHighestPitch);
    dirty();
}

void ManipulatorSettings::setMaxOffset(double x, double y)
{
    _maxXOffset = x;
    _maxYOffset = y;
}

void ManipulatorSettings::setMinMaxDistance(double min, double max)
{
    // Both are stored as given, so the caller keeps min at or below max.
    _minDistance = min;
    _maxDistance = max;
    dirty();
}

void ManipulatorSettings::getAutoViewpointDurationLimits(double& min, double& max) const
{
    min = _minViewpointDuration;
    max = _maxViewpointDuration;
}

} // namespace osgEarth::Util
