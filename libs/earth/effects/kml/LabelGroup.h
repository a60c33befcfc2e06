#pragma once

#include "earth/controls/Sprite.h"
#include "earth/core/Threading.h"

#include <osg/Group>

#include <optional>

namespace osgEarth::Annotation {

/// Decides, in each cull traversal, which of the LabelNodes below it are shown and where.
class LabelGroup : public osg::Group
{
public:
    /// Labels behind a sphere of that radius about the origin are hidden; a flat map has none. With
    /// `declutter`, so is a label that would overlap one that comes earlier in the graph.
    LabelGroup(std::optional<double> globeRadius, bool declutter);

    /// The pixel at which to show a label whose footprint is given from its anchor, or nothing to hide it.
    std::optional<osg::Vec2f> claimPlace(osgUtil::CullVisitor& cull, const osg::Vec3d& anchor,
                                         const Util::Controls::Rect& footprint);
    void show(osgUtil::CullVisitor& cull, Util::Controls::Sprite& sprite, const osg::Vec2f& pixel) const;

    void traverse(osg::NodeVisitor& visitor) override;
    void releaseGLObjects(osg::State* state) const override;

protected:
    ~LabelGroup() override = default;

private:
    std::optional<double> _globeRadius;
    bool _declutter;
    osg::ref_ptr<osg::StateSet> _labelState;
    Threading::PerThread<std::vector<Util::Controls::Rect>> _taken;
};

} // namespace osgEarth::Annotation
