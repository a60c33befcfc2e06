/*
 * Answers false to data presses, motion and dragging, which leaves them to the camera, and to a
 * reset press unless the tool is in dynamics or single-shot. Both nodes sit in ref_ptrs, so
 * setting another one, or null, gives up the tool's reference to the old.
 */
#include "globeview/CGlobePrimitiveTool.h"

CGlobePrimitiveTool::CGlobePrimitiveTool(int toolId, int promptId) : CPrimitiveTool(toolId, promptId) {}

bool CGlobePrimitiveTool::_OnResetButton(const ButtonEvent& event)
{
    // A single-shot tool leaves on reset, which is something done.
    const bool resetsSomething = _IsInDynamics() || _IsSingleShot();
    // The answer is settled before this call, because the reset may end the very dynamics it
    // depends on.
    CPrimitiveTool::_OnResetButton(event);
    return resetsSomething;
}

bool CGlobePrimitiveTool::_OnDataButton(const ButtonEvent&)
{
    return false;
}

bool CGlobePrimitiveTool::_OnModelMotion(const ButtonEvent&)
{
    return false;
}

bool CGlobePrimitiveTool::_OnModelDragging(const ButtonEvent&)
{
    return false;
}

osgEarth::MapNode* CGlobePrimitiveTool::GetMapNode() const
{
    return _mapNode.get();
}

void CGlobePrimitiveTool::SetMapNode(osgEarth::MapNode* mapNode)
{
    _mapNode = mapNode;
}

osg::Group* CGlobePrimitiveTool::GetRootNode() const
{
    return _rootNode.get();
}

void CGlobePrimitiveTool::SetRootNode(osg::Group* rootNode)
{
    _rootNode = rootNode;
}
