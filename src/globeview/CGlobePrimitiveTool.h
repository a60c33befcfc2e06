#pragma once

#include "earth/terrain/MapNode.h"
#include "helpers/Export.h"
#include "host/tools/CPrimitiveTool.h"

/// The base of the host's tools that work on a globe. It keeps the map node, and a group for the tool's own
/// nodes, alive, and leaves presses and motion to the camera unless a derived tool takes them.
class VELTRIX_API CGlobePrimitiveTool : public kvx::views::tool::CPrimitiveTool
{
public:
    using ButtonEvent = kvx::views::tool::ButtonEvent;

    CGlobePrimitiveTool(int toolId, int promptId);

    /// Resets the tool as the base class does, but leaves the press to the camera, whose right button zooms
    /// and flies away, when there was nothing to reset.
    bool _OnResetButton(const ButtonEvent& event) override;
    bool _OnDataButton(const ButtonEvent& event) override;
    bool _OnModelMotion(const ButtonEvent& event) override;
    bool _OnModelDragging(const ButtonEvent& event) override;

    // Both are null until the host sets them.
    virtual osgEarth::MapNode* GetMapNode() const;
    virtual void SetMapNode(osgEarth::MapNode* mapNode);
    virtual osg::Group* GetRootNode() const;
    virtual void SetRootNode(osg::Group* rootNode);

private:
    osg::ref_ptr<osgEarth::MapNode> _mapNode;
    osg::ref_ptr<osg::Group> _rootNode;
};
