#pragma once

#include "earth/core/Optional.h"
#include "earth/core/StringUtils.h"

#include <initializer_list>

namespace osgEarth {

/// A tree of named texts: the settings of a map, a layer, an engine or an extension. A plain value.
///
/// The `get` functions leave their target alone when the key is absent. When its text is unusable, they also
/// warn, naming the file, the key and the text.
class Config
{
public:
    /// The texts that stand for the values of an enumeration. They are compared exactly.
    template <typename T>
    using Names = std::initializer_list<std::pair<const char*, T>>;

    Config() = default;
    explicit Config(std::string key, std::string value = {});

    const std::string& key() const { return _key; }
    void setKey(std::string key) { _key = std::move(key); }
    const std::string& value() const { return _value; }
    void setValue(std::string value) { _value = std::move(value); }

    /// The file that this came from, if any. Setting it also sets it on the children that have none.
    const std::string& referrer() const { return _referrer; }
    void setReferrer(const std::string& file);

    /// True when there is neither a value nor a child.
    bool empty() const { return _value.empty() && _children.empty(); }

    const std::vector<Config>& children() const { return _children; }
    bool hasChild(std::string_view key) const;
    /// The first child with the key, or an empty one.
    const Config& child(std::string_view key) const;
    const std::string& value(std::string_view key) const { return child(key).value(); }
    /// A child's value as a location: a relative path starts at the folder of the file that it came from.
    /// URLs and absolute paths are returned as they are.
    std::string path(std::string_view key) const;

    void add(Config child);
    /// Replaces the children that have the same key.
    void set(Config child);
    void remove(std::string_view key);
    /// The other's children replace those here that have the same key.
    void merge(const Config& other);

    template <typename T>
    void set(const std::string& key, const T& value)
    {
        set(Config(key, toString(value)));
    }

    /// Writes nothing while the option is unset.
    template <typename T>
    void set(const std::string& key, const optional<T>& option)
    {
        if (option.isSet())
            set(key, *option);
    }

    template <typename T>
    void set(const std::string& key, const optional<T>& option, Names<T> names)
    {
        for (const auto& [name, named] : names)
            if (option.isSetTo(named))
                return set(key, name);
    }

    template <typename T>
    void get(std::string_view key, optional<T>& option) const
    {
        read(key, option, parse<T>, std::is_same_v<T, bool> ? "true or false" : "a usable number");
    }

    /// Accepts only a number from `least` to `most`.
    template <typename T>
    void get(std::string_view key, optional<T>& option, double least, double most) const
    {
        const auto parseInRange = [=](std::string_view text) {
            const std::optional<T> number = parse<T>(text);
            return number && *number >= T(least) && *number <= T(most) ? number : std::nullopt;
        };
        read(key, option, parseInRange, "a number from " + toString(T(least)) + " to " + toString(T(most)));
    }

    template <typename T>
    void get(std::string_view key, optional<T>& option, Names<T> names) const
    {
        const auto lookUp = [names](std::string_view text) -> std::optional<T> {
            for (const auto& [name, named] : names)
                if (text == name)
                    return named;
            return std::nullopt;
        };
        read(key, option, lookUp, "a known choice");
    }

    /// Warns that a child's text is not what was expected, such as "a colour".
    void warnUnusable(std::string_view key, const std::string& expected) const;

    std::string toJSON(bool pretty = false) const;
    /// Reads what toJSON() writes. Empty when the text is malformed.
    static std::optional<Config> fromJSON(const std::string& json);

private:
    template <typename T, typename Parser>
    void read(std::string_view key, optional<T>& option, Parser parser, const std::string& expected) const
    {
        if (!hasChild(key))
            return;
        if (std::optional<T> parsed = parser(value(key)))
            option = std::move(*parsed);
        else
            warnUnusable(key, expected);
    }

    std::string _key;
    std::string _value;
    std::string _referrer;
    std::vector<Config> _children;
};

} // namespace osgEarth
