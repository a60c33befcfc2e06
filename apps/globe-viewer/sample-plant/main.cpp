// Writes the sample design model: a small process plant on a platform of 130 by 90 metres.

#include "Equipment.h"

#include <osg/MatrixTransform>
#include <osgDB/WriteFile>

#include <iostream>

namespace {

using Colour = Equipment::Colour;

const Colour kConcrete(0.72f, 0.70f, 0.66f);
const Colour kPaving(0.50f, 0.50f, 0.49f);
const Colour kAsphalt(0.22f, 0.23f, 0.25f);
const Colour kWhite(0.92f, 0.92f, 0.90f);
const Colour kSteel(0.66f, 0.70f, 0.75f);
const Colour kGirder(0.28f, 0.33f, 0.40f);
const Colour kGlass(0.10f, 0.20f, 0.30f);
const Colour kBlue(0.14f, 0.36f, 0.62f);
const Colour kRed(0.78f, 0.16f, 0.12f);
const Colour kYellow(0.95f, 0.72f, 0.10f);
const Colour kGreen(0.15f, 0.52f, 0.34f);

/// The deck lies this far above the model's origin, to clear the ground.
constexpr float kDeckHeight = 4.0f;
// Top of the rack's beams above the deck. Lines from the vessels cross 2 metres over it and come
// down to 0.5, inside the rack's pipes, whose axes lie at 0.55.
constexpr float kRackHeight = 7.0f;

Equipment::Profile band(float radius, float bottom, float top)
{
    return {{0.0f, bottom}, {radius, bottom}, {radius, top}, {0.0f, top}};
}

/// Legs that stand in a circle.
void addLegs(Equipment& equipment, const Colour& colour, int count, float radius, float height)
{
    for (int i = 0; i < count; ++i) {
        const osg::Vec3 foot = osg::Quat(2.0 * osg::PI * i / count, osg::Z_AXIS) * osg::X_AXIS * radius;
        equipment.pipe(colour, 0.35f, {foot, foot + osg::Z_AXIS * height});
    }
}

Equipment platform()
{
    Equipment platform("Platform", 0, 0);
    platform.box(kConcrete, {-66, -46, -2}, {66, 46, -0.4f});
    platform.box(kPaving, {-64, -44, -0.4f}, {64, 44, 0});
    // The piles end at -20, which the deck's lift of 4 leaves 16 metres below the model's origin,
    // so they still meet ground that falls away.
    for (const float x : {-60, -36, -12, 12, 36, 60})
        for (const float y : {-40, -13, 13, 40})
            platform.box(kConcrete, {x - 2, y - 2, -20}, {x + 2, y + 2, -2});

    platform.box(kAsphalt, {-64, -12, 0}, {64, -5, 0.2f});
    // Dashes of 4 metres with gaps of 4, the last from 58 to 62. Parentheses build the corners, as
    // braces would refuse to narrow the int x to float.
    for (int x = -62; x < 62; x += 8)
        platform.box(kWhite, osg::Vec3(x, -8.7f, 0.2f), osg::Vec3(x + 4, -8.3f, 0.3f));
    return platform;
}

Equipment coolingTower()
{
    Equipment tower("Cooling tower", 42, 24);
    // A hyperbola with its waist at 36 metres: the radius is 10 there, about 16.2 at the foot
    // (height 4) and 11.1 at the rim (48).
    const auto radiusAt = [](float height) { return 10.0f * std::hypot(1.0f, (height - 36.0f) / 25.0f); };
    Equipment::Profile shell;
    for (int height = 4; height <= 48; height += 2)
        shell.emplace_back(radiusAt(height), height);
    // The profile comes back down 0.6 metres further in. Running downwards turns its normals
    // towards the axis, which gives the wall an inner face; the step across at 48 is the rim.
    for (int height = 48; height >= 4; height -= 2)
        shell.emplace_back(radiusAt(height) - 0.6f, height);
    tower.lathe(kConcrete, shell);
    tower.lathe(kBlue, band(17.5f, 0, 0.8f));
    addLegs(tower, kConcrete, 24, radiusAt(4) - 0.3f, 4);
    return tower;
}

Equipment chimney()
{
    Equipment chimney("Chimney", -54, 32);
    const auto at = [](float height) { return osg::Vec2(3.2f - height * 0.02f, height); };
    chimney.lathe(kConcrete, {at(0), at(36)});
    // Five bands from 36 to 61 metres, red first and last. They take their radii from the same
    // line, so each joins the next without a step.
    for (int stripe = 0; stripe < 5; ++stripe)
        chimney.lathe(stripe % 2 ? kWhite : kRed, {at(36 + 5 * stripe), at(41 + 5 * stripe)});
    chimney.lathe(kAsphalt, band(2.2f, 61, 62));
    // Ends at x = -42 in the plant, 2 metres inside the turbine hall's west wall at -44.
    chimney.pipe(kSteel, 1.4f, {{0, 0, 12}, {12, 0, 12}});
    return chimney;
}

Equipment turbineHall()
{
    Equipment hall("Turbine hall", -24, 26);
    hall.box(kWhite, {-20, -12, 0}, {20, 12, 16});
    hall.roof(kBlue, {-21, -13, 16}, {21, 13, 21});
    // This box and those below run through the whole hall and stand out by 0.2 metres, so each
    // shows on two opposite sides without lying in the plane of the wall.
    hall.box(kGlass, {-20.2f, -9, 10}, {20.2f, 9, 13});
    hall.box(kBlue, {-20.2f, -4, 0}, {20.2f, 4, 7});
    for (const float x : {-15, -9, -3, 3, 9, 15})
        hall.box(kGlass, {x - 1.8f, -12.2f, 4}, {x + 1.8f, 12.2f, 13});
    return hall;
}

Equipment column(const std::string& name, float east, float north, float radius, float height)
{
    Equipment column(name, east, north);
    column.lathe(kSteel, band(radius, 0, height));
    column.lathe(kSteel, arc(radius, height, 0, 90));
    for (int level = 9; level < height; level += 9)
        column.lathe(kYellow, band(radius + 1.2f, level, level + 0.5f));
    const float top = height + radius + 1.5f;
    // Keeps the line's axis 2.2 metres off the shell, outside the yellow rings, which reach out
    // 1.2.
    const float side = -radius - 2.2f;
    // 3 - north is y = 3 in the plant, where the rack's green pipe lies (1.5 for the rack and 1.5
    // within it): from Column 1, at 18, that is -15.
    column.pipe(kGreen, 0.45f,
                {{0, 0, height},
                 {0, 0, top},
                 {0, side, top},
                 {0, side, kRackHeight + 2},
                 {0, 3 - north, kRackHeight + 2},
                 {0, 3 - north, kRackHeight + 0.5f}});
    return column;
}

/// The line from a vessel south of the road, over it, to the rack.
void addFeedLine(Equipment& vessel, const Colour& colour, float north)
{
    // -north leads to y = 0 in the plant, 28 metres away for a vessel at -28. The line starts on
    // the vessel's axis at a height of 9 metres, so the vessel must enclose that point to hide the
    // open start.
    vessel.pipe(colour, 0.45f,
                {{0, 0, kRackHeight + 2}, {0, -north, kRackHeight + 2}, {0, -north, kRackHeight + 0.5f}});
}

Equipment storageTank(const std::string& name, float east)
{
    constexpr float kNorth = -28;
    Equipment tank(name, east, kNorth);
    tank.lathe(kConcrete, band(10, 0, 0.7f));
    tank.lathe(kWhite, {{9, 0.7f}, {9, 13}, {0, 15}});
    tank.lathe(kBlue, band(9.15f, 10, 11.5f));
    tank.lathe(kSteel, band(1.1f, 14, 15.8f));
    addFeedLine(tank, kYellow, kNorth);
    return tank;
}

Equipment gasSphere()
{
    constexpr float kNorth = -28;
    Equipment sphere("Gas sphere", -18, kNorth);
    // Two quarter circles take 7.5 degrees a step, where a single half circle would take 15.
    // Normals are not averaged across the two, and the red band covers that seam.
    sphere.lathe(kWhite, arc(8, 10.5f, -90, 0));
    sphere.lathe(kWhite, arc(8, 10.5f, 0, 90));
    sphere.lathe(kRed, band(8.4f, 10.2f, 10.8f));
    addLegs(sphere, kGirder, 10, 8, 10.5f);
    addFeedLine(sphere, kRed, kNorth);
    return sphere;
}

Equipment controlBuilding()
{
    Equipment building("Control building", -47, -29);
    building.box(kWhite, {-12, -8, 0}, {12, 8, 11});
    for (const float floor : {1.4f, 4.8f, 8.2f})
        building.box(kGlass, {-12.2f, -8.2f, floor}, {12.2f, 8.2f, floor + 1.6f});
    building.box(kGirder, {-12.5f, -8.5f, 11}, {12.5f, 8.5f, 11.5f});
    building.box(kSteel, {3, -3, 11.5f}, {9, 3, 13.5f});
    return building;
}

Equipment pipeRack()
{
    Equipment rack("Pipe rack", 0, 1.5f);
    for (int post = -50; post <= 58; post += 9) {
        const float x = post;
        for (const float y : {-3, 3})
            rack.box(kGirder, {x - 0.3f, y - 0.3f, 0}, {x + 0.3f, y + 0.3f, kRackHeight - 0.6f});
        rack.box(kGirder, {x - 0.3f, -3.5f, kRackHeight - 0.6f}, {x + 0.3f, 3.5f, kRackHeight});
    }
    // One radius above the beams, so that the pipes rest on them.
    constexpr float kAxis = kRackHeight + 0.55f;
    for (const auto& [colour, y] : {std::pair{kYellow, -1.5f}, {kRed, 0.0f}, {kGreen, 1.5f}})
        rack.pipe(colour, 0.55f, {{-53, y, 0}, {-53, y, kAxis}, {61, y, kAxis}, {61, y, 0}});
    return rack;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: make-sample-plant FILE\n";
        return EXIT_FAILURE;
    }

    const osg::ref_ptr<osg::Group> plant =
        new osg::MatrixTransform(osg::Matrix::translate(0, 0, kDeckHeight));
    // The Equipment objects go when the loop ends; the geodes stay, as the group holds a reference
    // to each.
    for (const Equipment& equipment :
         {platform(), coolingTower(), chimney(), turbineHall(), column("Column 1", 6, 18, 2.4f, 40),
          column("Column 2", 15, 16, 1.8f, 30), storageTank("Tank 1", 6), storageTank("Tank 2", 29),
          storageTank("Tank 3", 52), gasSphere(), controlBuilding(), pipeRack()})
        plant->addChild(equipment.node());
    return osgDB::writeNodeFile(*plant, argv[1]) ? EXIT_SUCCESS : EXIT_FAILURE;
}
