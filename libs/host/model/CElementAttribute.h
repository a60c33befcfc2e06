#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace kvx::geometry::geode {

/// The named values of one design element. Any thread.
class CElementAttribute
{
public:
    /// A value that is there already gives way only when `replace` is set.
    void SetValue(std::wstring_view name, int value, bool replace);

    /// False, leaving `value` alone, when there is none of that name. `remove` takes it out of the set.
    bool GetValue(std::wstring_view name, int& value, bool remove);

    /// Takes over the other's values, in place of its own of the same names.
    void Merge(const CElementAttribute& other);

private:
    mutable std::mutex _mutex;
    std::map<std::wstring, int, std::less<>> _values;
};

} // namespace kvx::geometry::geode
