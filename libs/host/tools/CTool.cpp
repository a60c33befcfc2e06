#include "host/tools/CTool.h"

#include "host/tools/COperatorManager.h"

namespace kvx::views::tool {

CTool::~CTool()
{
    COperatorManager::GetInst()->ForgetTool(this);
}

void CTool::_ExitTool()
{
    COperatorManager* operators = COperatorManager::GetInst();
    if (operators->GetActiveTool() == this)
        operators->SetActiveTool(nullptr);
}

} // namespace kvx::views::tool
