/*
 * Changes all the nodes under one hold of the NodeMarks lock, so that no other holder sees the
 * list half done.
 */
#include "highlight/CTransparentEvent.h"

#include "highlight/NodeMarks.h"

CTransparentEvent::CTransparentEvent(std::vector<osg::ref_ptr<osg::Node>> nodes, bool transparent)
    : _nodes(std::move(nodes)), _transparent(transparent)
{}

void CTransparentEvent::OnPreFrame()
{
    const std::lock_guard lock(NodeMarks::Mutex());
    for (const auto& node : _nodes)
        if (node)
            NodeMarks::SetTransparent(*node, _transparent);
}
