#pragma once

#include "earth/controls/Bitmap.h"

#include <osg/Geometry>

namespace osgEarth::Util::Controls {

/// Shows a bitmap over the scene, pixel for pixel. It never changes, so a draw thread can go on using one
/// that the next frame has replaced. It is no part of a scene: a node calls show() while it is culled.
class Sprite : public osg::Geometry
{
public:
    /// What is shown in a later layer lies over what is shown in an earlier one.
    enum class Layer
    {
        Labels,
        Controls
    };

    /// The state for the node that shows sprites. It shuts out the scene's shaders and drawing modes.
    static osg::ref_ptr<osg::StateSet> createLayerState(Layer layer);

    explicit Sprite(const Bitmap& bitmap);

    /// Draws it in this frame, moved by whole pixels from its bitmap's area. The near and far planes stay.
    void show(osgUtil::CullVisitor& cull, const osg::Vec2f& offset = {});

protected:
    ~Sprite() override = default;
};

} // namespace osgEarth::Util::Controls
