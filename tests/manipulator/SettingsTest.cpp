/*
 * Checks the settings of Map3DManipulator: how bindings match modifier keys, what is bound by
 * default, how an action's options are read, and how limits on pitch and distance are held. Most
 * of this is asked of the settings and actions themselves, without a map. The last test hands
 * settings to a positioned camera through applySettings, which is the call that moves an existing
 * view inside new limits.
 */
#include "manipulator/CameraRig.h"

#include <cfloat>

using namespace camera_test;
using Settings = Map3DManipulator::Settings;
using Option = Map3DManipulator::ActionOption;

TEST(ManipulatorSettings, ABindingToBothKeysOfAModifierHoldsForEitherAndIgnoresTheLocks)
{
    const osg::ref_ptr<Settings> settings = new Settings;
    // The second binding of the same key and modifiers replaces the first, so the matches below
    // yield Home and not Pan.
    settings->bindKey(ActionType::Pan, 'a', Event::MODKEY_CTRL | Event::MODKEY_SHIFT);
    settings->bindKey(ActionType::Home, 'a', Event::MODKEY_CTRL | Event::MODKEY_SHIFT);
    const auto bound = [&](int modifiers) {
        return settings->getAction(Event::KEYDOWN, 'a', modifiers).getType();
    };

    // The low four bits are left shift 1, right shift 2, left ctrl 4 and right ctrl 8: 0xA is
    // right ctrl with right shift, 0x7 left ctrl with both shifts. Num lock on top of 0x5 must not
    // spoil the match.
    for (const int modifiers : {0xA, 0x9, 0xB, 0x6, 0x5, 0x7, 0xF, 0x5 | Event::MODKEY_NUM_LOCK})
        EXPECT_EQ(bound(modifiers), ActionType::Home) << modifiers;
    // 0x4 lacks a shift, 0x3 lacks a ctrl, and left alt on top of 0x5 is one modifier too many.
    for (const int modifiers : {0x0, 0x4, 0x3, 0x5 | Event::MODKEY_LEFT_ALT})
        EXPECT_EQ(bound(modifiers), ActionType::Null) << modifiers;
}

TEST(ManipulatorSettings, TheDefaultsLeaveClicksAndTheDirectedRotationsUnbound)
{
    const osg::ref_ptr<Map3DManipulator> camera = new Map3DManipulator(nullptr);
    const auto& bindings = camera->getSettings()->getBindings();

    EXPECT_EQ(bindings.size(), 19u) << "17 inputs, one of which is stored for each ctrl key too";
    for (const auto& [input, action] : bindings) {
        EXPECT_NE(input.eventType, Map3DManipulator::BindingKey::MouseClick);
        EXPECT_THAT(
            action.getType(),
            testing::Not(testing::AnyOf(ActionType::RotateLeft, ActionType::RotateRight, ActionType::RotateUp,
                                        ActionType::RotateDown, ActionType::EarthDrag, ActionType::Null)));
    }
}

TEST(ManipulatorSettings, AnActionReadsTheFirstOfItsOptionsAndDescribesThemAll)
{
    const Map3DManipulator::Action action(
        ActionType::ZoomOut, {{Option::Duration, 2.0}, {Option::Continuous, true}, {Option::Duration, 0.5}});

    // Duration is given twice and the first value wins; ScaleX is not given, so the fallback
    // passed in comes back.
    EXPECT_EQ(action.getDoubleOption(Option::Duration, 1.0), 2.0);
    EXPECT_EQ(action.getDoubleOption(Option::ScaleX, 1.0), 1.0);
    EXPECT_EQ(action.toString(), "action: zoom-out; options: duration=2, continuous=true, duration=0.5, ");
}

TEST(ManipulatorSettings, ComeFromTheCommandLineWithinThePitchLimits)
{
    std::vector<std::string> words{"viewer", "--manip-terrain-avoidance",
                                   "false",  "--manip-min-distance",
                                   "5",      "--manip-terrain-avoidance-min-distance",
                                   "12",     "--manip-min-pitch",
                                   "-95",    "--manip-max-pitch",
                                   "120",    "map.earth"};
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which therefore has to stay unchanged for as
    // long as argv is read.
    for (std::string& word : words)
        argv.push_back(word.data());
    int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    osg::ArgumentParser arguments(&argc, argv.data());

    const osg::ref_ptr<Map3DManipulator> camera = new Map3DManipulator(arguments, nullptr);

    const Settings& settings = *camera->getSettings();
    EXPECT_FALSE(settings.getTerrainAvoidanceEnabled());
    EXPECT_EQ(settings.getTerrainAvoidanceMinimumDistance(), 12.0);
    EXPECT_EQ(settings.getMinDistance(), 5.0);
    EXPECT_EQ(settings.getMaxDistance(), DBL_MAX);
    EXPECT_EQ(settings.getMinPitch(), -89.9);
    EXPECT_EQ(settings.getMaxPitch(), 89.0);
    // Five options with one value each are taken out of the 12 words, which leaves the program
    // name and map.earth.
    EXPECT_EQ(argc, 2);
}

TEST(ManipulatorSettings, ApplyingThemBringsTheViewWithinTheirLimits)
{
    CameraRig rig;
    rig.jumpTo(kBeijing, 20.0, -80.0, 5e6);
    const osg::ref_ptr<Settings> strict = new Settings;
    strict->setMinMaxPitch(-45.0, -30.0);
    strict->setMinMaxDistance(10.0, 1e6);

    rig.camera->applySettings(strict);
    // The view started at pitch -80 and distance 5e6; each goes to the nearest limit, and the
    // heading is kept.
    EXPECT_NEAR(rig.pitch(), -45.0, 1e-9);
    EXPECT_NEAR(rig.heading(), 20.0, 1e-9);
    EXPECT_EQ(rig.camera->getDistance(), 1e6);

    // The maximum is only held to the minimum that was asked for, so that it may lie below the steepest
    // pitch; the camera still does not turn over.
    strict->setMinMaxPitch(-95.0, -100.0);
    // The minimum of -95 is raised to -89.9 and the maximum of -100 to -95, so the maximum ends up
    // below the minimum, and the camera goes by the minimum.
    EXPECT_EQ(strict->getMinPitch(), -89.9);
    EXPECT_EQ(strict->getMaxPitch(), -95.0);
    rig.camera->applySettings(strict);
    EXPECT_NEAR(rig.pitch(), -89.9, 1e-9);
    EXPECT_NEAR(rig.heading(), 20.0, 1e-6);

    rig.camera->applySettings(nullptr);
    EXPECT_EQ(rig.camera->getSettings()->getAction(Event::KEYDOWN, ' ', 0).getType(), ActionType::Home);
}
