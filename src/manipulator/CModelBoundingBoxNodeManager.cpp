/*
 * Keeps two lists of nodes for each owner in one vector of records, and hands out copies so that
 * callers can walk them without holding a lock. The calls for the first and the second lists share
 * the same helpers, which take a pointer to a record's member to tell the lists apart. One global
 * lock guards the creation and destruction of the instance, and the instance's own lock guards its
 * records.
 */
#include "manipulator/CModelBoundingBoxNodeManager.h"

#include <algorithm>
#include <utility>

namespace {

std::mutex instanceLock;
CModelBoundingBoxNodeManager* instance = nullptr;

// The caller must hold _lock, and may use the iterator only until the records change.
template <typename Records>
auto findRecord(Records& records, void* owner)
{
    return std::find_if(records.begin(), records.end(),
                        [owner](const auto& record) { return record.owner == owner; });
}

} // namespace

CModelBoundingBoxNodeManager* CModelBoundingBoxNodeManager::Instance()
{
    const std::lock_guard guard(instanceLock);
    if (!instance)
        instance = new CModelBoundingBoxNodeManager;
    return instance;
}

void CModelBoundingBoxNodeManager::Release()
{
    const std::lock_guard guard(instanceLock);
    // Leaves the pointer null, so the next Instance call makes a new, empty manager. Without an
    // instance this does nothing.
    delete std::exchange(instance, nullptr);
}

void CModelBoundingBoxNodeManager::AddBoundingBoxs(void* owner, const Nodes& nodes)
{
    Add(&BoundingBoxOwnerRecord::first, owner, nodes);
}

void CModelBoundingBoxNodeManager::AddSecondBoundingBoxs(void* owner, const Nodes& nodes)
{
    Add(&BoundingBoxOwnerRecord::second, owner, nodes);
}

CModelBoundingBoxNodeManager::Nodes CModelBoundingBoxNodeManager::GetBoundingBoxsCopy() const
{
    return CopyOfAll(&BoundingBoxOwnerRecord::first);
}

CModelBoundingBoxNodeManager::Nodes CModelBoundingBoxNodeManager::GetSecondBoundingBoxsCopy() const
{
    return CopyOfAll(&BoundingBoxOwnerRecord::second);
}

CModelBoundingBoxNodeManager::Nodes CModelBoundingBoxNodeManager::GetBoundingBoxsCopy(void* owner) const
{
    return CopyOf(&BoundingBoxOwnerRecord::first, owner);
}

CModelBoundingBoxNodeManager::Nodes CModelBoundingBoxNodeManager::GetSecondBoundingBoxsCopy(void* owner) const
{
    return CopyOf(&BoundingBoxOwnerRecord::second, owner);
}

void CModelBoundingBoxNodeManager::Clear(void* owner)
{
    const std::lock_guard guard(_lock);
    // Empties the record but does not erase it, which is what preserves the owner's place. An
    // unknown owner gets no record.
    if (const auto record = findRecord(_records, owner); record != _records.end())
        *record = {owner, {}, {}};
}

void CModelBoundingBoxNodeManager::ClearAll()
{
    const std::lock_guard guard(_lock);
    _records.clear();
}

void CModelBoundingBoxNodeManager::Add(List list, void* owner, const Nodes& nodes)
{
    if (!owner)
        return;
    const std::lock_guard guard(_lock);
    auto record = findRecord(_records, owner);
    // Inserting can move the records, so the iterator is taken anew from the result.
    if (record == _records.end())
        record = _records.insert(record, {owner, {}, {}});
    Nodes& kept = (*record).*list;
    // Duplicates are kept: adding A and B, then B again, lists A, B, B.
    kept.insert(kept.end(), nodes.begin(), nodes.end());
}

CModelBoundingBoxNodeManager::Nodes CModelBoundingBoxNodeManager::CopyOfAll(List list) const
{
    const std::lock_guard guard(_lock);
    Nodes all;
    // Goes owner by owner, not by time of adding: if one owner adds A, another B, and the first
    // then C, the result is A, C, B.
    for (const BoundingBoxOwnerRecord& record : _records)
        all.insert(all.end(), (record.*list).begin(), (record.*list).end());
    return all;
}

CModelBoundingBoxNodeManager::Nodes CModelBoundingBoxNodeManager::CopyOf(List list, void* owner) const
{
    const std::lock_guard guard(_lock);
    const auto record = findRecord(_records, owner);
    return record == _records.end() ? Nodes() : (*record).*list;
}
