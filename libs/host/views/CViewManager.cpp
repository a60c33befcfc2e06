#include "host/views/CViewManager.h"

#include <algorithm>

namespace kvx::views::view {

void IndexedViewSet::AddViewport(IViewPort* view)
{
    const std::lock_guard lock(_mutex);
    if (std::find(_views.begin(), _views.end(), view) == _views.end())
        _views.push_back(view);
}

void IndexedViewSet::RemoveViewport(IViewPort* view)
{
    const std::lock_guard lock(_mutex);
    _views.erase(std::remove(_views.begin(), _views.end(), view), _views.end());
}

std::vector<IViewPort*> IndexedViewSet::GetViewports() const
{
    const std::lock_guard lock(_mutex);
    return _views;
}

CViewManager* CViewManager::GetManager()
{
    static auto* manager = new CViewManager;
    return manager;
}

IndexedViewSet& CViewManager::GetActiveViewSet()
{
    return GetManager()->_activeViewSet;
}

} // namespace kvx::views::view
