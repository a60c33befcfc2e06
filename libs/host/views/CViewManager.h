#pragma once

#include <atomic>
#include <mutex>
#include <vector>

namespace kvx::views::view {

class IViewPort;

/// Views in the order in which they were added. It does not own them. Any thread.
class IndexedViewSet
{
public:
    void AddViewport(IViewPort* view);
    void RemoveViewport(IViewPort* view);
    std::vector<IViewPort*> GetViewports() const;

private:
    mutable std::mutex _mutex;
    std::vector<IViewPort*> _views;
};

/// Knows the open views, and which of them the pointer is over. Any thread.
class CViewManager
{
public:
    static CViewManager* GetManager();
    static IndexedViewSet& GetActiveViewSet();

    /// Null for none.
    void MouseEnterView(IViewPort* view) { _viewUnderMouse = view; }
    IViewPort* GetViewUnderMouse() const { return _viewUnderMouse; }

private:
    CViewManager() = default;

    IndexedViewSet _activeViewSet;
    std::atomic<IViewPort*> _viewUnderMouse{nullptr};
};

} // namespace kvx::views::view
