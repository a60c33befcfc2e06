/*
 * Tells which way a bound action points, how its options are set and how it reads as text. Options
 * sit in a plain list that is searched from the front. Flags and numbers are both stored as
 * doubles there, so the flag lookup goes through the number lookup. The two name tables are
 * indexed by enum value and must stay in the order of their enums.
 */
#include "manipulator/ManipulatorAction.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>

namespace osgEarth::Util {
namespace {

/// By ManipulatorActionType.
constexpr std::array kActionNames{"null",         "home",      "goto",        "pan",    "pan-left",
                                  "pan-right",    "pan-up",    "pan-down",    "rotate", "rotate-left",
                                  "rotate-right", "rotate-up", "rotate-down", "zoom",   "zoom-in",
                                  "zoom-out",     "earth-drag"};

// The name of an option in the printed text, and whether its value prints as true or false.
struct OptionKind
{
    const char* name;
    bool isFlag;
};

/// By ActionOption::Id.
constexpr std::array<OptionKind, 6> kOptionKinds{{{"scale-x", false},
                                                  {"scale-y", false},
                                                  {"continuous", true},
                                                  {"single-axis", true},
                                                  {"goto-range-factor", false},
                                                  {"duration", false}}};

// Beyond the 17 significant digits that tell doubles apart, so rounding shows: 0.4 prints as
// 0.4000000000000000222.
constexpr int kPrintedDigits = 20;

} // namespace

ManipulatorAction::ManipulatorAction(ManipulatorActionType type, ActionOptions options)
    : _type(type), _options(std::move(options))
{}

ManipulatorAction::Direction ManipulatorAction::getDirection() const
{
    using Type = ManipulatorActionType;
    switch (_type) {
    case Type::PanLeft:
    case Type::RotateLeft:
        return Direction::Left;
    case Type::PanRight:
    case Type::RotateRight:
        return Direction::Right;
    case Type::PanUp:
    case Type::RotateUp:
    case Type::ZoomIn:
        return Direction::Up;
    case Type::PanDown:
    case Type::RotateDown:
    case Type::ZoomOut:
        return Direction::Down;
    // Null, Home, Goto, EarthDrag and the plain Pan, Rotate and Zoom end up here.
    default:
        return Direction::Undirected;
    }
}

bool ManipulatorAction::getBoolOption(ActionOption::Id option, bool defaultValue) const
{
    // The default takes the stored form of a flag, 1.0 or 0.0; a number other than zero reads as
    // true.
    return getDoubleOption(option, defaultValue ? 1.0 : 0.0) != 0.0;
}

double ManipulatorAction::getDoubleOption(ActionOption::Id option, double defaultValue) const
{
    const auto found = std::find_if(_options.begin(), _options.end(),
                                    [option](const ActionOption& each) { return each.option == option; });
    return found == _options.end() ? defaultValue : found->value;
}

std::string ManipulatorAction::toString() const
{
    std::ostringstream text;
    text << std::boolalpha << std::setprecision(kPrintedDigits);
    // at() throws for a type that has no name in the table.
    text << "action: " << kActionNames.at(static_cast<std::size_t>(_type)) << "; options: ";
    for (const auto& [option, value] : _options) {
        const OptionKind& kind = kOptionKinds.at(option);
        if (kind.isFlag)
            text << kind.name << "=" << (value != 0.0) << ", ";
        else
            text << kind.name << "=" << value << ", ";
    }
    return text.str();
}

} // namespace osgEarth::Util
