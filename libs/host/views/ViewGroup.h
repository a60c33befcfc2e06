#pragma once

#include <memory>
#include <vector>

namespace kvx::views::view {

/// The host's record of one place for a view.
class CViewInfo
{
public:
    explicit CViewInfo(bool usable = true) : _usable(usable) {}
    virtual ~CViewInfo() = default;

    /// Whether a view may be opened there.
    virtual bool IsUsable() const { return _usable; }

private:
    bool _usable;
};

/// The places for views in one layout. Filled before it becomes the default; then any thread may read it.
class ViewGroup
{
public:
    /// Null until the host has set one.
    static ViewGroup* GetDefalutViewGroup();
    /// The caller keeps the group alive, for longer than the views that are opened from it. Null clears.
    static void SetDefaultViewGroup(ViewGroup* group);

    void AddViewInfo(std::unique_ptr<CViewInfo> info) { _viewInfos.push_back(std::move(info)); }
    /// Null for an index outside the group.
    CViewInfo* GetViewInfo(int index) const;

private:
    std::vector<std::unique_ptr<CViewInfo>> _viewInfos;
};

} // namespace kvx::views::view
