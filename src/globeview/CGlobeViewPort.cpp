/*
 * Carries a globe view from creation through drawing to its end, and answers the host's questions
 * about its scene. Create makes the window, whose WM_CREATE handler builds the viewer and the
 * model, and then hands the view to the render thread; Destroy takes the window down first and
 * gives the view up last. In between, RenderFrame runs the queued events around a frame, which it
 * draws only while _alive holds. The selection callbacks turn the host's selected elements into
 * highlighted scene nodes.
 */
#include "globeview/CGlobeViewPort.h"

#include "earth/core/Notify.h"
#include "earth/core/PagerThreads.h"
#include "earth/terrain/MapNode.h"
#include "earth/terrain/Terrain.h"
#include "globeview/CEarthViewSetting.h"
#include "globeview/CGlobeRenderThread.h"
#include "globeview/EarthModel.h"
#include "globeview/GlobeViewer.h"
#include "highlight/IHighLightManager.h"
#include "host/frame/CFrameManager.h"
#include "host/model/CModelManager.h"
#include "host/tools/COperatorManager.h"
#include "host/views/SelectionSetManager.h"
#include "manipulator/IManipulatorSubject.h"

using kvx::designfile::model::CModelManager;
using kvx::designfile::model::ElementRef;
using kvx::views::selection::SelectionSetManager;

namespace {

constexpr const wchar_t* kHighlightStyle = L"default";

// Affinity(0, 4) names processors 0, 1, 2 and 3. GetViewer sets it when the viewer's own set holds
// fewer than two, an empty set included.
constexpr unsigned int kRenderProcessorCount = 4;

} // namespace

CGlobeViewPort::CGlobeViewPort(const std::string& mapPath, CViewInfo* viewInfo)
    : _mapPath(mapPath), _viewInfo(viewInfo)
{}

CGlobeViewPort::~CGlobeViewPort()
{
    SelectionSetManager::GetManager()->DropListener(this);
    StopThreads();
}

bool CGlobeViewPort::Create(HWND parent)
{
    // A view is opened once only, even if its window has gone since.
    if (_viewer)
        return false;
    // The scene is built inside this call: when InitScene throws, OnCreate answers -1 and the
    // creation fails. By then CreateViewer has normally set _viewer, which tells that failure from
    // one of the window itself.
    if (!CWnd::Create(L"", WS_CHILD | WS_VISIBLE | WS_BORDER, {}, parent)) {
        // Once the window was made, the scene's own failure has been told.
        if (!_viewer)
            OE_WARN << "Opening " << _mapPath
                    << " failed: no X display answers, or the parent is no window\n";
        return false;
    }

    SelectionSetManager::GetManager()->UseDefaultSelectEffect(false);
    SelectionSetManager::GetManager()->AddListener(this);
    // Set before the view is handed over, as RenderFrame draws nothing while it is false.
    // OnDestroy clears it again.
    _alive = true;
    CGlobeRenderThread::Instance()->AddViewPort(this);
    return true;
}

void CGlobeViewPort::Destroy()
{
    SelectionSetManager::GetManager()->DropListener(this);
    ClearViewEvents();
    DestroyWindow();
    // Has to stay last: the render thread may delete the view at any moment from here on, so no
    // member may be used after it.
    CGlobeRenderThread::Instance()->RemoveViewPort(this);
}

ThreadId CGlobeViewPort::GetRenderThreadId() const
{
    return CGlobeRenderThread::Instance()->GetId();
}

osg::Group* CGlobeViewPort::GetEarthRoot() const
{
    return _model ? _model->GetEarthRoot() : nullptr;
}

osg::Group* CGlobeViewPort::GetDesignRoot() const
{
    return _model ? _model->GetRootNode() : nullptr;
}

osgViewer::Viewer* CGlobeViewPort::GetViewer()
{
    if (!_viewer)
        return nullptr;

    // The host gets the viewer too, and may have changed these.
    if (_viewer->getProcessorAffinity().activeCPUs.size() < 2)
        _viewer->setProcessorAffinity(OpenThreads::Affinity(0, kRenderProcessorCount));
    // With this model frame() may return while the draw thread is still at work, which is why
    // FinishDrawing has to wait for it.
    if (_viewer->getThreadingModel() != osgViewer::ViewerBase::DrawThreadPerContext)
        _viewer->setThreadingModel(osgViewer::ViewerBase::DrawThreadPerContext);
    return _viewer.get();
}

// On a flat map a hit with a negative z takes the height of the camera's focal point and keeps its
// x and y: (10, 20, -30) with a focal point at z = 5 gives (10, 20, 5). Under a manipulator that
// is no IManipulatorSubject the point stays as it was hit.
void CGlobeViewPort::GetWorldPoint(float x, float y, osg::Vec3f& result)
{
    const osgEarth::MapNode* mapNode = _model ? _model->GetMapNode() : nullptr;
    if (!mapNode || !mapNode->getTerrain())
        return;

    osg::Vec3d point;
    mapNode->getTerrain()->getWorldCoordsUnderMouse(_viewer.get(), x, y, point);

    // On a globe a negative z is the southern hemisphere, not a depth.
    if (point.z() < 0.0 && !mapNode->isGeocentric())
        if (auto* camera =
                dynamic_cast<osgEarth::Util::IManipulatorSubject*>(_viewer->getCameraManipulator()))
            point.z() = camera->getViewpoint().focalPoint()->z();
    result = point;
}

kvx::views::tool::CTool* CGlobeViewPort::GetActiveTool() const
{
    if (!kvx::platform::frame::CFrameManager::GetMainFrame())
        return nullptr;
    return kvx::views::tool::COperatorManager::GetInst()->GetActiveTool();
}

kvx::views::view::IViewSetting* CGlobeViewPort::GetViewSetting() const
{
    return _viewSetting.get();
}

void CGlobeViewPort::OnSelectionChanged()
{
    // Comes before the new nodes are gathered, because an empty selection skips the HighLight call
    // below and must still lose the old highlight.
    GetHighLightManager()->ClearHighLight();

    const SelectionSetManager& selection = *SelectionSetManager::GetManager();
    const auto model = CModelManager::GetActiveModel();
    osg::NodeList nodes;
    // An index may yield no element and is then skipped: three selected elements with one null
    // among them give two nodes.
    for (std::size_t i = 0, count = selection.NumSelected(model); i < count; ++i)
        if (const osg::ref_ptr<ElementRef> element = selection.GetElement(model, i))
            nodes.push_back(element->GetNode());

    if (!nodes.empty())
        GetHighLightManager()->HighLight(nodes, true, kHighlightStyle);
}

void CGlobeViewPort::OnHitElementChanged(osg::ref_ptr<ElementRef> element, bool)
{
    // Returning before ClearHit means that a null element leaves the previous hit as it is.
    if (!element)
        return;
    GetHighLightManager()->ClearHit();
    osg::NodeList nodes{element->GetNode()};
    GetHighLightManager()->HighLightHit(nodes, kHighlightStyle);
}

void CGlobeViewPort::RunPreFrameEvents()
{
    SelectionSetManager::GetManager()->UpdateShader();
    _events.runPreFrame();
}

bool CGlobeViewPort::RenderFrame()
{
    // The events run even when no frame is drawn. These come before the check, so if one of them
    // ends in _alive being cleared, this very frame is already left out.
    RunPreFrameEvents();
    // Another program may have destroyed the window, and the other views' with it, before their turns come.
    const bool draws = _alive && !HasVanished() && _viewer->canDraw();
    if (draws)
        _viewer->frame();
    RunPostFrameEvents();
    return draws;
}

void CGlobeViewPort::FinishDrawing()
{
    if (_viewer)
        _viewer->finishDrawing();
}

// After OnDestroy the graphics part has little left to do: stopDrawing returns at once on a second
// call, and closeWindows finds its lists emptied.
void CGlobeViewPort::StopThreads()
{
    if (!_viewer)
        return;
    osgEarth::stopPagerThreads(_viewer->getDatabasePager());
    _viewer->closeGraphics();
}
