#pragma once

#include "helpers/Export.h"

namespace osg {
class Node;
}

/// Marks and recognises the roots of design graphs, by an attribute of the node's element. Any thread.
class VELTRIX_API CGraphRoot
{
public:
    /// Does nothing to a node that is not a design element's.
    static void SetGraphFlag(osg::Node& node);

    /// Whether the node is marked, and is a group with children that is not a geode.
    static bool IsGraph(osg::Node& node);
};
