#pragma once

#include <osg/Geometry>

#include <map>
#include <vector>

/// Makes one indexed, smooth-shaded geometry of triangles that are given corner by corner. One thread at a
/// time.
class TriangleGeometryBuilder
{
public:
    /// Corners that are equal in single precision become one vertex. A triangle is left out when
    /// simplifying has moved one of its corners beyond the range of floats.
    void addCorner(const osg::Vec3d& position);

    /// Called once, after the last corner.
    osg::ref_ptr<osg::Geometry> build();

private:
    void addIndexOf(const osg::Vec3f& vertex);

    std::vector<osg::Vec3f> _corners; ///< Of the triangle that is not complete yet.
    osg::ref_ptr<osg::Vec3Array> _vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::DrawElementsUInt> _indices = new osg::DrawElementsUInt(GL_TRIANGLES);
    std::map<osg::Vec3f, unsigned> _indexOfVertex;
};
