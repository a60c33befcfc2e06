#pragma once

#include "GlobeView.h"
#include "MainFrame.h"
#include "globeview/CGlobePrimitiveTool.h"

#include <set>

/// The viewer's one tool: hovering, selecting and the viewer's own keys. It leaves the mouse to the camera
/// as well. Render thread.
class ReviewTool : public CGlobePrimitiveTool
{
public:
    /// Both outlive the views' windows.
    ReviewTool(MainFrame& frame, const std::vector<GlobeView>& views);

    bool Handled(const osgGA::GUIEventAdapter& input, kvx::views::view::IOsgViewPort& port) override;
    bool _OnModelMotion(const ButtonEvent& event) override;
    bool _OnDataButtonUp(const ButtonEvent& event) override;
    bool _OnKeyTransition(const ButtonEvent& event, int key, bool isDown) override;

private:
    const GlobeView& ViewOf(const kvx::views::view::IOsgViewPort* port) const;
    void ToggleTransparency(const GlobeView& view);
    void ClearSelectionAndLock();

    MainFrame& _frame;
    const std::vector<GlobeView>& _views;
    std::set<osg::ref_ptr<osg::Node>> _transparentNodes;
};
