#pragma once

#include <osg/Group>

#include <utility>
#include <vector>

namespace kvx::views::selection {

/// Makes nodes glow, for views that have no highlighting of their own. Render thread.
class DefaultSelectEffect
{
public:
    /// Makes these nodes glow, and gives those that glowed before their own look back.
    void ShowOn(const osg::NodeList& nodes);

private:
    std::vector<std::pair<osg::ref_ptr<osg::Node>, osg::ref_ptr<osg::StateSet>>> _ownStateSets;
};

} // namespace kvx::views::selection
