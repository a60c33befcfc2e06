/*
 * Switches tools by an atomic exchange, with the hooks of both tools called around it.
 */
#include "host/tools/COperatorManager.h"

#include "host/tools/CTool.h"

namespace kvx::views::tool {

COperatorManager* COperatorManager::GetInst()
{
    static auto* manager = new COperatorManager;
    return manager;
}

void COperatorManager::SetActiveTool(CTool* tool)
{
    if (tool && tool == _activeTool) {
        tool->_OnRestoreTool();
        return;
    }
    // Asked while the former tool is still active, so a refusal leaves that one in place.
    if (tool && !tool->_OnInstall())
        return;

    if (CTool* former = _activeTool.exchange(tool)) {
        former->_PreExitTool();
        former->_OnStopTool();
    }
    // Comes last, or the arrow that a former CPrimitiveTool sets on leaving would replace the new
    // one's cross.
    if (tool)
        tool->_OnPostInstall();
}

} // namespace kvx::views::tool
