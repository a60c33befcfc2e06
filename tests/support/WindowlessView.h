#pragma once

#include "host/tools/COperatorManager.h"
#include "host/views/IOsgViewPort.h"

namespace support {

/// A host view that has neither a window nor a scene.
struct WindowlessView : kvx::views::view::IOsgViewPort
{
    bool Create(HWND) override { return true; }
    CString GetViewTypeName() const override { return L"Windowless"; }
    HWND GetHWnd() const override { return 0; }
    // Whichever thread asks is told that it is the render thread.
    ThreadId GetRenderThreadId() const override { return GetCurrentThreadId(); }
    osg::Group* GetEarthRoot() const override { return nullptr; }
    osg::Group* GetDesignRoot() const override { return nullptr; }
    osgViewer::Viewer* GetViewer() override { return nullptr; }
    // The caller's point stays as it was.
    void GetWorldPoint(float, float, osg::Vec3f&) override {}
    kvx::views::tool::CTool* GetActiveTool() const override
    {
        return kvx::views::tool::COperatorManager::GetInst()->GetActiveTool();
    }
};

} // namespace support
