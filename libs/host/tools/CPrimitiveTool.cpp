/*
 * Drives a tool that shows a preview as the pointer moves. A data button begins the dynamics, and
 * DrawDynamics then redraws the preview. A reset button starts the tool over, or ends it if it is
 * single-shot.
 */
#include "host/tools/CPrimitiveTool.h"

#include "host/model/CModelManager.h"
#include "host/tools/COperatorManager.h"

namespace kvx::views::tool {
namespace {

void erasePreview()
{
    using namespace designfile::model;
    if (const osg::ref_ptr<DesignModel> model = CModelManager::GetActiveModel())
        CTransient::GetDynamic(model.get())->Clear();
}

} // namespace

bool CPrimitiveTool::_OnResetButton(const ButtonEvent&)
{
    _OnReinitialize();
    return true;
}

bool CPrimitiveTool::_OnDataButton(const ButtonEvent&)
{
    _BeginDynamics();
    return true;
}

void CPrimitiveTool::_OnPostInstall()
{
    COperatorManager::GetInst()->SetCurCursor(HCURSOR::Cross);
}

void CPrimitiveTool::_PreExitTool()
{
    COperatorManager::GetInst()->SetCurCursor(HCURSOR::Arrow);
}

void CPrimitiveTool::_OnReinitialize()
{
    if (!_CheckSingleShot())
        _OnRestartTool();
}

// Also ends a single-shot tool, so true tells the caller not to restart it.
bool CPrimitiveTool::_CheckSingleShot()
{
    if (!_IsSingleShot())
        return false;
    _ExitTool();
    return true;
}

void CPrimitiveTool::_EndDynamics()
{
    // The preview set belongs to the model, so it is cleared only if this tool is in dynamics.
    if (_inDynamics)
        erasePreview();
    _inDynamics = false;
}

bool CPrimitiveTool::DrawDynamics(const ButtonEvent& event)
{
    if (!_inDynamics)
        return false;
    // Without this, the previews of earlier pointer positions would pile up.
    erasePreview();
    _OnDynamicFrame(event);
    return true;
}

} // namespace kvx::views::tool
