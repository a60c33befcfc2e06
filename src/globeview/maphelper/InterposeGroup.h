#pragma once

#include <osg/Group>

namespace osgEarth::Util {

/// Moves all of a parent's children, in their order, to the end of a group, which becomes its only child.
/// Does nothing when either is null.
inline void interposeGroup(osg::Group* group, osg::Group* parent)
{
    if (!group || !parent)
        return;
    for (unsigned index = 0; index < parent->getNumChildren(); ++index)
        group->addChild(parent->getChild(index));
    parent->removeChildren(0, parent->getNumChildren());
    parent->addChild(group);
}

} // namespace osgEarth::Util
