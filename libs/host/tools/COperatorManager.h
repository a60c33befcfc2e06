#pragma once

#include "platform/Cursor.h"

#include <atomic>

namespace kvx::views::tool {

class CTool;

/// Knows the active tool and the cursor that goes with it. Any thread.
///
/// It does not own the tool. The render thread calls the tool, so one that has been active is deleted on
/// that thread, in a pause of it, or when no view is open.
class COperatorManager
{
public:
    static COperatorManager* GetInst();

    /// May be null.
    CTool* GetActiveTool() const { return _activeTool; }

    /// Stops the active tool and installs this one, unless it refuses. Null clears.
    void SetActiveTool(CTool* tool);

    HCURSOR GetCurCursor() const { return _cursor; }
    void SetCurCursor(HCURSOR cursor) { _cursor = cursor; }

private:
    friend class CTool;

    COperatorManager() = default;

    void ForgetTool(CTool* tool) { _activeTool.compare_exchange_strong(tool, nullptr); }

    std::atomic<CTool*> _activeTool{nullptr};
    std::atomic<HCURSOR> _cursor{HCURSOR::Arrow};
};

} // namespace kvx::views::tool
