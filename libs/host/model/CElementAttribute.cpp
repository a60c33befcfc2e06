/*
 * Guards a map of named integers with a lock of its own.
 */
#include "host/model/CElementAttribute.h"

namespace kvx::geometry::geode {

void CElementAttribute::SetValue(std::wstring_view name, int value, bool replace)
{
    const std::lock_guard lock(_mutex);
    // An existing entry is left alone but still returned, so one lookup serves both cases.
    const auto entry = _values.emplace(name, value).first;
    if (replace)
        entry->second = value;
}

bool CElementAttribute::GetValue(std::wstring_view name, int& value, bool remove)
{
    const std::lock_guard lock(_mutex);
    const auto found = _values.find(name);
    if (found == _values.end())
        return false;
    value = found->second;
    if (remove)
        _values.erase(found);
    return true;
}

void CElementAttribute::Merge(const CElementAttribute& other)
{
    if (&other == this)
        return;
    // Taking both locks at once avoids a deadlock when two threads merge a pair in opposite
    // directions.
    const std::scoped_lock lock(_mutex, other._mutex);
    for (const auto& [name, value] : other._values)
        _values[name] = value;
}

} // namespace kvx::geometry::geode
