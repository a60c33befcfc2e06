#pragma once

#include <osg/Geode>
#include <osg/Geometry>

#include <array>
#include <functional>
#include <vector>

namespace support {

using Triangle = std::array<osg::Vec3d, 3>;

/// A point of a surface, for u and v from 0 to 1.
using Surface = std::function<osg::Vec3d(double u, double v)>;

/// The surface as an indexed grid, with two triangles in each cell.
osg::ref_ptr<osg::Geometry> meshOf(const Surface& surface, int columns, int rows);

osg::ref_ptr<osg::Geode> geodeOf(const std::vector<osg::ref_ptr<osg::Geometry>>& geometries);

/// The unit vector in the x-y plane after a share of a turn. It is exactly the same at 0 and 1, so seams
/// close.
osg::Vec3d direction(double turns);

constexpr double kTorusRadius = 10.0;
constexpr double kTorusTubeRadius = 4.0;

/// A closed torus around the z axis, of 4 × segments² triangles.
osg::ref_ptr<osg::Geode> torus(int segments, const osg::Vec3d& centre = {});

/// What OSG's own functor finds in the drawables, without any transforms.
std::vector<Triangle> trianglesOf(osg::Node& node);

} // namespace support
