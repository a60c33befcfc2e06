#include "support/Meshes.h"

#include <osg/TriangleFunctor>

#include <cmath>

namespace support {
namespace {

struct TriangleList
{
    void operator()(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c) { list.push_back({a, b, c}); }

    std::vector<Triangle> list;
};

struct TriangleFinder : osg::NodeVisitor
{
    TriangleFinder() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}

    void apply(osg::Drawable& drawable) override { drawable.accept(triangles); }

    osg::TriangleFunctor<TriangleList> triangles;
};

} // namespace

osg::ref_ptr<osg::Geometry> meshOf(const Surface& surface, int columns, int rows)
{
    const osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column)
            vertices->push_back(surface(double(column) / columns, double(row) / rows));

    const osg::ref_ptr<osg::DrawElementsUInt> indices = new osg::DrawElementsUInt(GL_TRIANGLES);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const unsigned below = row * (columns + 1) + column;
            const unsigned above = below + columns + 1;
            for (const unsigned index : {below, below + 1, above + 1, below, above + 1, above})
                indices->push_back(index);
        }
    }

    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(vertices);
    geometry->addPrimitiveSet(indices);
    return geometry;
}

osg::ref_ptr<osg::Geode> geodeOf(const std::vector<osg::ref_ptr<osg::Geometry>>& geometries)
{
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    for (const auto& geometry : geometries)
        geode->addDrawable(geometry);
    return geode;
}

osg::Vec3d direction(double turns)
{
    const double angle = 2 * osg::PI * std::fmod(turns, 1.0);
    return {std::cos(angle), std::sin(angle), 0.0};
}

osg::ref_ptr<osg::Geode> torus(int segments, const osg::Vec3d& centre)
{
    const auto surface = [&centre](double u, double v) {
        const osg::Vec3d tube = direction(v) * kTorusTubeRadius;
        return centre + direction(u) * (kTorusRadius + tube.x()) + osg::Vec3d(0, 0, tube.y());
    };
    return geodeOf({meshOf(surface, 2 * segments, segments)});
}

std::vector<Triangle> trianglesOf(osg::Node& node)
{
    TriangleFinder finder;
    node.accept(finder);
    return std::move(finder.triangles.list);
}

} // namespace support
