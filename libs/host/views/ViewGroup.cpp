#include "host/views/ViewGroup.h"

#include <atomic>

namespace kvx::views::view {
namespace {

std::atomic<ViewGroup*> defaultGroup{nullptr};

} // namespace

ViewGroup* ViewGroup::GetDefalutViewGroup()
{
    return defaultGroup;
}

void ViewGroup::SetDefaultViewGroup(ViewGroup* group)
{
    defaultGroup = group;
}

CViewInfo* ViewGroup::GetViewInfo(int index) const
{
    return index >= 0 && index < static_cast<int>(_viewInfos.size()) ? _viewInfos[index].get() : nullptr;
}

} // namespace kvx::views::view
