#pragma once

#include "helpers/Export.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace osgEarth::Util {

/// What an input can make the camera do.
enum class ManipulatorActionType : std::int32_t
{
    Null,
    Home,
    Goto,
    Pan,
    PanLeft,
    PanRight,
    PanUp,
    PanDown,
    Rotate,
    RotateLeft,
    RotateRight,
    RotateUp,
    RotateDown,
    Zoom,
    ZoomIn,
    ZoomOut,
    EarthDrag
};

/// One way in which a binding tunes its action.
struct ActionOption
{
    enum Id : std::int32_t
    {
        ScaleX,          ///< Number: multiplies the horizontal delta.
        ScaleY,          ///< Number: multiplies the vertical delta.
        Continuous,      ///< Flag: a drag sets a rate, which holds until the button is released.
        SingleAxis,      ///< Flag: only the larger delta counts.
        GotoRangeFactor, ///< Number: multiplies the range on a flight to a point.
        Duration         ///< Number: the seconds that a flight to a point, or a wheel step, takes.
    };

    ActionOption(Id id, bool flag) : option(id), value(flag ? 1.0 : 0.0) {}
    ActionOption(Id id, double number) : option(id), value(number) {}

    Id option;
    double value;
};

/// Of two options with the same id, the first counts.
using ActionOptions = std::vector<ActionOption>;

/// What an input is bound to.
class VELTRIX_API ManipulatorAction
{
public:
    enum class Direction : std::int32_t
    {
        Undirected,
        Left,
        Right,
        Up,
        Down
    };

    explicit ManipulatorAction(ManipulatorActionType type = ManipulatorActionType::Null,
                               ActionOptions options = {});

    ManipulatorActionType getType() const { return _type; }
    /// Zooming in counts as up.
    Direction getDirection() const;

    bool getBoolOption(ActionOption::Id option, bool defaultValue) const;
    double getDoubleOption(ActionOption::Id option, double defaultValue) const;

    /// Such as "action: zoom; options: continuous=true, ".
    std::string toString() const;

private:
    ManipulatorActionType _type;
    ActionOptions _options;
};

/// An input that an action can be bound to.
struct BindingKey
{
    /// The event types that the manipulator recognises itself, beyond those of osgGA.
    enum Gesture : std::int32_t
    {
        MouseClick = 0x20000,
        MultiDrag = 0x40000,
        MultiPinch = 0x80000,
        MultiTwist = 0x100000
    };

    bool operator<(const BindingKey& other) const
    {
        return std::tie(eventType, inputMask, modifierMask) <
               std::tie(other.eventType, other.inputMask, other.modifierMask);
    }

    std::int32_t eventType = 0;    ///< An osgGA event type, or a Gesture.
    std::int32_t inputMask = 0;    ///< The buttons, the key symbol or the scrolling motion.
    std::int32_t modifierMask = 0; ///< osgGA's modifier-key bits.
};

} // namespace osgEarth::Util
