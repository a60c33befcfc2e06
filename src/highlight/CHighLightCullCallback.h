#pragma once

#include <osg/Callback>

/// Draws a design-graph root as its NodeMarks say, without touching its own state. Render thread.
class CHighLightCullCallback : public osg::NodeCallback
{
public:
    /// Does nothing when the node has one. The node's other cull callbacks go on running.
    static void InstallOn(osg::Node& node);
    static void RemoveFrom(osg::Node& node);

    void operator()(osg::Node* node, osg::NodeVisitor* visitor) override;
};
