/*
 * Builds the triangle meshes of one element from boxes, roofs, lathed profiles and pipes. Box and
 * roof go through hexahedron, pipe goes through lathe, and both ways end in quad, which appends to
 * the one geometry that geometryOf keeps for each colour. Solids of one colour so share a drawable
 * and a material. Points stay in the element's own coordinates until quad adds its place.
 */
#include "Equipment.h"

#include <osg/Material>

#include <algorithm>

namespace {

constexpr int kArcSteps = 12;
constexpr int kThinSegments = 10;
constexpr int kWideSegments = 48;
constexpr float kWideRadius = 1.0f;
constexpr float kSmoothCosine = 0.8f; ///< Faces that meet at a smaller one keep a sharp edge.

// Turns the segment's direction clockwise by a quarter, so a profile that runs upwards gets
// normals away from the axis: (0, 1) gives (1, 0). Neighbouring points must differ, as their
// distance is the divisor.
osg::Vec2 normalOfSegment(const Equipment::Profile& profile, std::size_t segment)
{
    const osg::Vec2 along = profile[segment + 1] - profile[segment];
    return osg::Vec2(along.y(), -along.x()) / along.length();
}

/// A segment's normal at the end where it meets a neighbour, which need not exist.
osg::Vec2 normalTowards(const Equipment::Profile& profile, std::size_t segment, std::size_t neighbour)
{
    osg::Vec2 normal = normalOfSegment(profile, segment);
    // For its first segment lathe passes 0 - 1, which wraps to the largest size_t and so counts as
    // no neighbour. Segments 7.5 degrees apart (cosine 0.99) share an averaged normal; at a right
    // angle (0) each keeps its own.
    if (neighbour < profile.size() - 1 && normal * normalOfSegment(profile, neighbour) > kSmoothCosine)
        normal += normalOfSegment(profile, neighbour);
    return normal / normal.length();
}

osg::Vec3 turned(const osg::Vec2& point, float angle)
{
    return {point.x() * std::cos(angle), point.x() * std::sin(angle), point.y()};
}

osg::ref_ptr<osg::Material> paint(const Equipment::Colour& colour)
{
    constexpr auto kBothSides = osg::Material::FRONT_AND_BACK;
    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setAmbient(kBothSides, {colour, 1.0f});
    material->setDiffuse(kBothSides, {colour, 1.0f});
    material->setSpecular(kBothSides, {0.15f, 0.15f, 0.15f, 1.0f});
    material->setShininess(kBothSides, 32.0f);
    return material;
}

} // namespace

Equipment::Profile arc(float radius, float centreHeight, float fromDegrees, float toDegrees)
{
    Equipment::Profile profile;
    // Both ends are included: 0 to 90 degrees gives 13 points, 7.5 degrees apart.
    for (int i = 0; i <= kArcSteps; ++i) {
        const float angle = osg::DegreesToRadians(fromDegrees + (toDegrees - fromDegrees) * i / kArcSteps);
        profile.emplace_back(radius * std::cos(angle), centreHeight + radius * std::sin(angle));
    }
    return profile;
}

Equipment::Equipment(const std::string& name, float east, float north) : _place(east, north, 0.0f)
{
    _geode->setName(name);
}

void Equipment::box(const Colour& colour, const osg::Vec3& low, const osg::Vec3& high)
{
    hexahedron(colour, low, high, 0.0f);
}

void Equipment::roof(const Colour& colour, const osg::Vec3& low, const osg::Vec3& high)
{
    hexahedron(colour, low, high, (high.y() - low.y()) / 2.0f);
}

void Equipment::hexahedron(const Colour& colour, const osg::Vec3& low, const osg::Vec3& high, float topInset)
{
    const osg::BoundingBox bottom(low, high);
    const osg::BoundingBox top(low + osg::Y_AXIS * topInset, high - osg::Y_AXIS * topInset);
    // osg::BoundingBox numbers its corners by bits: 1 for high x, 2 for high y, 4 for high z. So 4
    // to 7 are the upper ones, taken from the inset box.
    const auto at = [&](unsigned int corner) { return (corner < 4 ? bottom : top).corner(corner); };

    constexpr unsigned int kFaces[][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                          {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
    for (const auto& [a, b, c, d] : kFaces) {
        // The diagonals still give a normal when one edge has shrunk to a point, as at a roof's
        // ends. A roof's top face has no area, so its normal has length zero and it is left out.
        osg::Vec3 normal = (at(c) - at(a)) ^ (at(d) - at(b));
        if (normal.normalize() > 0.0f)
            quad(colour, {{{at(a), normal}, {at(b), normal}, {at(c), normal}, {at(d), normal}}});
    }
}

void Equipment::lathe(const Colour& colour, const Profile& profile, const osg::Matrix& placement)
{
    const bool wide =
        std::any_of(profile.begin(), profile.end(), [](const osg::Vec2& p) { return p.x() > kWideRadius; });
    const int segments = wide ? kWideSegments : kThinSegments;
    const auto corner = [&](const osg::Vec2& point, const osg::Vec2& normal, int step) {
        // The step after the last wraps to 0, so the seam closes on exactly the same points.
        const float angle = 2.0f * osg::PIf * (step % segments) / segments;
        return Corner{turned(point, angle) * placement,
                      osg::Matrix::transform3x3(turned(normal, angle), placement)};
    };

    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const osg::Vec2 lower = normalTowards(profile, i, i - 1);
        const osg::Vec2 upper = normalTowards(profile, i, i + 1);
        for (int step = 0; step < segments; ++step)
            quad(colour, {corner(profile[i], lower, step), corner(profile[i], lower, step + 1),
                          corner(profile[i + 1], upper, step + 1), corner(profile[i + 1], upper, step)});
    }
}

void Equipment::pipe(const Colour& colour, float radius, const std::vector<osg::Vec3>& points)
{
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const osg::Vec3 run = points[i + 1] - points[i];
        const osg::Matrix start = osg::Matrix::translate(points[i]);
        // Each run is a closed cylinder along z, turned to the run's direction and then moved to
        // its start, as OSG applies the left matrix first. Two equal points in a row would leave
        // no direction.
        lathe(colour, {{0.0f, 0.0f}, {radius, 0.0f}, {radius, run.length()}, {0.0f, run.length()}},
              osg::Matrix::rotate(osg::Z_AXIS, run) * start);
        if (i > 0)
            lathe(colour, arc(radius, 0.0f, -90.0f, 90.0f), start); // the elbow
    }
}

void Equipment::quad(const Colour& colour, const std::array<Corner, 4>& corners)
{
    osg::Geometry& geometry = geometryOf(colour);
    auto& positions = static_cast<osg::Vec3Array&>(*geometry.getVertexArray());
    auto& normals = static_cast<osg::Vec3Array&>(*geometry.getNormalArray());
    auto& triangles = static_cast<osg::DrawElementsUInt&>(*geometry.getPrimitiveSet(0));

    // The indices count from the size before the corners go in, so this must come first: after 8
    // vertices the quad becomes 8, 9, 10 and 8, 10, 11.
    for (const unsigned int offset : {0, 1, 2, 0, 2, 3})
        triangles.push_back(positions.size() + offset);
    for (const Corner& corner : corners) {
        positions.push_back(_place + corner.position);
        normals.push_back(corner.normal);
    }
}

osg::Geometry& Equipment::geometryOf(const Colour& colour)
{
    // A new colour gets a null pointer from the map. quad casts to the array types set below and
    // uses primitive set 0, so the two must change together.
    osg::ref_ptr<osg::Geometry>& geometry = _geometries[colour];
    if (!geometry) {
        geometry = new osg::Geometry;
        geometry->setVertexArray(new osg::Vec3Array);
        geometry->setNormalArray(new osg::Vec3Array, osg::Array::BIND_PER_VERTEX);
        // For when lighting is off, as it is for a transparent element.
        const osg::Vec4 unlit(colour, 1.0f);
        geometry->setColorArray(new osg::Vec4Array(1, &unlit), osg::Array::BIND_OVERALL);
        geometry->addPrimitiveSet(new osg::DrawElementsUInt(GL_TRIANGLES));
        geometry->getOrCreateStateSet()->setAttribute(paint(colour));
        _geode->addDrawable(geometry);
    }
    return *geometry;
}
