#pragma once

#include <osg/Node>
#include <osg/View>

#include <optional>

namespace osgEarth {

/// The line of sight under a window position, in world coordinates. It runs from the eye to beyond the whole
/// map, because the camera's near and far planes were fitted to what the last frame showed.
struct PickRay
{
    /// The position is in pixels from the bottom left, as an event of the view's window gives it. Empty
    /// unless the view is an osgViewer::View whose camera has usable matrices.
    static std::optional<PickRay> under(osg::View* view, float x, float y);

    /// The nearest point at which it meets a node that stands in world coordinates.
    std::optional<osg::Vec3d> firstHit(osg::Node& node) const;

    osg::Vec3d start;
    osg::Vec3d end;
};

} // namespace osgEarth
