#pragma once

#include "host/views/IViewEvent.h"
#include "host/views/IViewPort.h"

#include <osg/Vec3f>
#include <osg/ref_ptr>

namespace osg {
class Group;
}
namespace osgViewer {
class Viewer;
}
namespace kvx::views::tool {
class CTool;
}

namespace kvx::views::view {

class CViewInfo;
class IViewSetting;

/// A view that draws with OpenSceneGraph.
class IOsgViewPort : public IViewPort
{
public:
    virtual osg::Group* GetEarthRoot() const = 0;
    virtual osg::Group* GetDesignRoot() const = 0;
    virtual osgViewer::Viewer* GetViewer() = 0;
    virtual CViewInfo* GetViewInfo() const { return nullptr; }

    /// The ground under a window position, given in pixels from the bottom left.
    virtual void GetWorldPoint(float x, float y, osg::Vec3f& result) = 0;
    virtual tool::CTool* GetActiveTool() const = 0;

    /// Any thread.
    virtual void AddViewEvent(osg::ref_ptr<IViewEvent>) {}
    virtual IViewSetting* GetViewSetting() const { return nullptr; }

    // Render thread.
    virtual void RunPreFrameEvents() {}
    virtual void RunPostFrameEvents() {}
};

} // namespace kvx::views::view
