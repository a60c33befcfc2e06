#include "globeview/IGlobeViewFactory.h"

#include "globeview/CGlobeRenderThread.h"
#include "globeview/CGlobeViewPort.h"
#include "helpers/StringConvUtil.h"
#include "host/frame/CFrameManager.h"
#include "host/views/ViewGroup.h"

using namespace kvx::views::view;

IGlobeViewFactory IGlobeViewFactory::_inst;

IGlobeViewFactory* IGlobeViewFactory::Instance()
{
    return &_inst;
}

IViewPort* IGlobeViewFactory::CreateView(const wchar_t* mapPath)
{
    const ViewGroup* group = ViewGroup::GetDefalutViewGroup();
    CViewInfo* viewInfo = group ? group->GetViewInfo(0) : nullptr;
    if (!viewInfo || !viewInfo->IsUsable())
        return nullptr;
    return new CGlobeViewPort(StringConvUtil::UnicodeToANSI(mapPath ? mapPath : L""), viewInfo);
}

void IGlobeViewFactory::SuspendOnFramed(bool suspend)
{
    CGlobeRenderThread::Instance()->SuspendOnFramed(suspend);
}

void IGlobeViewFactory::ClearEvent()
{
    CGlobeRenderThread::Instance()->RequestClear();
}

void OnGisOpenFile(const wchar_t* mapPath)
{
    // Without a frame, nobody would own the view.
    if (auto* frame = kvx::platform::frame::CFrameManager::GetMainFrame())
        if (IViewPort* view = IGlobeViewFactory::CreateView(mapPath))
            frame->AddView(view);
}
