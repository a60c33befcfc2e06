#pragma once

#include <osg/Node>
#include <osg/View>

#include <optional>

namespace osgEarth {

/// The segment under a window position, from the near plane to the far plane, in world coordinates.
struct PickRay
{
    /// The position is as an event of the view gives it. Empty unless the view is an osgViewer::View whose
    /// camera has usable matrices.
    static std::optional<PickRay> under(osg::View* view, float x, float y);

    /// The nearest point at which it meets a node that stands in world coordinates.
    std::optional<osg::Vec3d> firstHit(osg::Node& node) const;

    osg::Vec3d start;
    osg::Vec3d end;
};

} // namespace osgEarth
