#pragma once

#include <osgUtil/LineSegmentIntersector>

namespace osgEarth {

/// A line-segment intersector that is good to a millimetre at the scale of the earth, however long the
/// segment, and that does not slip through the seam between two triangles or two tiles.
///
/// An intersection has its ratio, node path, drawable, matrix, point and normal; it has no index lists.
/// With LIMIT_NEAREST, the first one is the nearest, and whatever lies beyond a hit is skipped.
class DPLineSegmentIntersector : public osgUtil::LineSegmentIntersector
{
public:
    /// World coordinates.
    DPLineSegmentIntersector(const osg::Vec3d& start, const osg::Vec3d& end);

    osgUtil::Intersector* clone(osgUtil::IntersectionVisitor& visitor) override;
    bool enter(const osg::Node& node) override;

    using osgUtil::LineSegmentIntersector::intersect;
    void intersect(osgUtil::IntersectionVisitor& visitor, osg::Drawable* drawable) override;

protected:
    ~DPLineSegmentIntersector() override = default;

private:
    /// The ratio along the segment up to which a hit is still wanted.
    double reach();
};

} // namespace osgEarth
