/*
 * Collects corners in threes and turns each complete triangle into indices, with a map from
 * position to vertex number.
 */
#include "meshtool/TriangleGeometryBuilder.h"

#include <osgUtil/SmoothingVisitor>

#include <algorithm>
#include <cmath>

namespace {

bool isFinite(const osg::Vec3f& point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y()) && std::isfinite(point.z());
}

} // namespace

void TriangleGeometryBuilder::addCorner(const osg::Vec3d& position)
{
    const osg::Vec3f vertex = position;
    _corners.push_back(vertex);
    if (_corners.size() < 3)
        return;
    // Tested before any corner is indexed, so a dropped triangle leaves no stray vertices, and no
    // NaN upsets the order of the map.
    if (std::all_of(_corners.begin(), _corners.end(), isFinite))
        for (const osg::Vec3f& corner : _corners)
            addIndexOf(corner);
    _corners.clear();
}

void TriangleGeometryBuilder::addIndexOf(const osg::Vec3f& vertex)
{
    // The number offered is that of the slot filled next. Triangles ABC and CBD give the indices 0
    // 1 2, 2 1 3 and four vertices.
    const auto [entry, isNew] = _indexOfVertex.try_emplace(vertex, _vertices->getNumElements());
    if (isNew)
        _vertices->push_back(vertex);
    _indices->push_back(entry->second);
}

osg::ref_ptr<osg::Geometry> TriangleGeometryBuilder::build()
{
    const double creaseAngle = osg::PI; // no edge is sharp

    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    // Shared with the builder, not copied.
    geometry->setVertexArray(_vertices);
    geometry->addPrimitiveSet(_indices);
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    osgUtil::SmoothingVisitor::smooth(*geometry, creaseAngle);
    return geometry;
}
