#pragma once

#include <osg/Node>

#include <cstddef>

/// The triangles that a subgraph draws; strips, fans, quads and polygons count as the triangles they make.
std::size_t countTriangles(osg::Node& node);
