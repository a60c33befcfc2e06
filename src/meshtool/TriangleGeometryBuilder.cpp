#include "meshtool/TriangleGeometryBuilder.h"

#include <osgUtil/SmoothingVisitor>

void TriangleGeometryBuilder::addCorner(const osg::Vec3d& position)
{
    const osg::Vec3f vertex = position;
    const auto [entry, isNew] = _indexOfVertex.try_emplace(vertex, _vertices->getNumElements());
    if (isNew)
        _vertices->push_back(vertex);
    _indices->push_back(entry->second);
}

osg::ref_ptr<osg::Geometry> TriangleGeometryBuilder::build()
{
    const double creaseAngle = osg::PI; // no edge is sharp

    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(_vertices);
    geometry->addPrimitiveSet(_indices);
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    osgUtil::SmoothingVisitor::smooth(*geometry, creaseAngle);
    return geometry;
}
