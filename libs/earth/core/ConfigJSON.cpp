// A Config is written as {"key": body}. A body is its value when it has no children, and otherwise an object
// of their bodies, in which children that share a key form an array.

#include "earth/core/Config.h"

#include <nlohmann/json.hpp>

namespace osgEarth {
namespace {

using Json = nlohmann::ordered_json;

/// Holds the value of a Config that has children too.
constexpr const char* kValueKey = "$value";

Json bodyOf(const Config& config)
{
    if (config.children().empty())
        return config.value();

    Json body;
    if (!config.value().empty())
        body[kValueKey] = config.value();
    for (const Config& child : config.children())
        body[child.key()].push_back(bodyOf(child));
    for (Json& member : body)
        if (member.is_array() && member.size() == 1)
            member = Json(member.front());
    return body;
}

std::string textOf(const Json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

Config configOf(const std::string& key, const Json& body)
{
    if (!body.is_object())
        return Config(key, textOf(body));

    Config config(key);
    for (const auto& [name, member] : body.items()) {
        if (name == kValueKey) {
            config.setValue(textOf(member));
        } else if (member.is_array()) {
            for (const Json& element : member)
                config.add(configOf(name, element));
        } else {
            config.add(configOf(name, member));
        }
    }
    return config;
}

} // namespace

std::string Config::toJSON(bool pretty) const
{
    Json document;
    document[_key] = bodyOf(*this);
    return document.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Config> Config::fromJSON(const std::string& json)
{
    const Json document = Json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object() || document.size() != 1)
        return std::nullopt;
    return configOf(document.begin().key(), document.front());
}

} // namespace osgEarth
