#pragma once

#include "globeview/ViewEventQueue.h"
#include "host/views/IOsgViewPort.h"
#include "host/views/ISelectionEvents.h"
#include "platform/CWnd.h"

#include <atomic>
#include <memory>
#include <string>

class CEarthViewSetting;
class EarthModel;
class GlobeViewer;

/// One globe view: a child window of the host, with a viewer that shows a map and the design model on it.
///
/// The host creates and destroys it on its UI thread. In between the render thread draws it, and afterwards
/// deletes it. Before Create, the getters answer null.
class CGlobeViewPort : public CWnd,
                       public kvx::views::view::IOsgViewPort,
                       public kvx::views::selection::ISelectionEvents
{
public:
    using CViewInfo = kvx::views::view::CViewInfo;
    using ViewDisplayParams = kvx::views::view::ViewDisplayParams;

    CGlobeViewPort(const std::string& mapPath, CViewInfo* viewInfo);
    ~CGlobeViewPort() override;

    /// The window starts empty; WM_GIS_MOVE_VIEW gives it a size. A map that cannot be loaded leaves the view
    /// open and without an earth root. False, with a warning in the log, when the window gets no OpenGL
    /// context.
    bool Create(HWND parent) override;
    void Destroy() override;

    void SetDisplayParams(const ViewDisplayParams& params) override { _displayParams = params; }
    ViewDisplayParams GetDisplayParams() const override { return _displayParams; }
    CString GetViewTypeName() const override { return L"Gis"; }
    HWND GetHWnd() const override { return GetSafeHwnd(); }
    ThreadId GetRenderThreadId() const override;

    osg::Group* GetEarthRoot() const override;
    osg::Group* GetDesignRoot() const override;
    osgViewer::Viewer* GetViewer() override;
    CViewInfo* GetViewInfo() const override { return _viewInfo; }
    /// (0, 0, 0) where there is no ground; without a terrain the result is left alone.
    void GetWorldPoint(float x, float y, osg::Vec3f& result) override;
    kvx::views::tool::CTool* GetActiveTool() const override;
    void AddViewEvent(ViewEventQueue::Event event) override { _events.add(event); }
    kvx::views::view::IViewSetting* GetViewSetting() const override;

    void OnSelectionChanged() override;
    void OnHitElementChanged(osg::ref_ptr<kvx::designfile::model::ElementRef> element, bool) override;

    // For the render thread.

    void RunPreFrameEvents() override;
    void RunPostFrameEvents() override { _events.runPostFrame(); }
    void ClearViewEvents() { _events.clear(); }
    /// Runs the events, and between them a frame if the view still has its window. Says whether it has.
    bool RenderFrame();
    /// Waits for the draw thread.
    void FinishDrawing();
    /// Ends the view's draw and pager threads.
    void StopThreads();

protected:
    const MessageMap& GetMessageMap() const override;

private:
    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnSetCursor(WPARAM, LPARAM);
    LRESULT OnDestroy(WPARAM, LPARAM);
    LRESULT OnEraseBkgnd(WPARAM, LPARAM);
    LRESULT OnMoveView(WPARAM position, LPARAM size);
    LRESULT OnGetViewPort(WPARAM address, LPARAM);

    void InitScene(const std::string& mapPath);
    void CreateViewer();
    void ShowModel();
    void FlyToStart();

    ViewDisplayParams _displayParams;
    const std::string _mapPath;
    CViewInfo* const _viewInfo;
    std::atomic<bool> _alive{false}; ///< From Create until the window goes.

    // Destroyed from the last up: what uses the scene goes before it.
    osg::ref_ptr<EarthModel> _model;
    osg::ref_ptr<GlobeViewer> _viewer;
    std::unique_ptr<CEarthViewSetting> _viewSetting;
    ViewEventQueue _events;
};
