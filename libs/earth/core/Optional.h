#pragma once

#include <utility>

namespace osgEarth {

/// A value that always has a default, and that knows whether it was given another.
template <typename T>
class optional
{
public:
    optional() = default;
    explicit optional(const T& defaultValue) : _value(defaultValue), _default(defaultValue) {}

    optional& operator=(T value)
    {
        _value = std::move(value);
        _isSet = true;
        return *this;
    }

    bool isSet() const { return _isSet; }
    bool isSetTo(const T& value) const { return _isSet && _value == value; }

    void unset()
    {
        _value = _default;
        _isSet = false;
    }

    /// The value that was set, or else the default.
    const T& value() const { return _value; }
    const T& operator*() const { return _value; }
    const T* operator->() const { return &_value; }

    /// For changing the value in place, after which it counts as set.
    T& mutableValue()
    {
        _isSet = true;
        return _value;
    }

private:
    T _value{};
    T _default{};
    bool _isSet = false;
};

} // namespace osgEarth

/// Declares an optional member with its two accessors, in the public part of a class:
/// OSGEARTH_OPTION(int, tileSize, 17); or, with the type's own default, OSGEARTH_OPTION(int, minLOD, );
#define OSGEARTH_OPTION(Type, name, defaultValue)                                                            \
private:                                                                                                     \
    osgEarth::optional<Type> _##name{Type(defaultValue)};                                                    \
                                                                                                             \
public:                                                                                                      \
    osgEarth::optional<Type>& name()                                                                         \
    {                                                                                                        \
        return _##name;                                                                                      \
    }                                                                                                        \
    const osgEarth::optional<Type>& name() const                                                             \
    {                                                                                                        \
        return _##name;                                                                                      \
    }                                                                                                        \
    static_assert(true)
