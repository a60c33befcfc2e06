/*
 * Implements the lookups and edits on a tree of settings, where children keep their order and may
 * share a key. Each node can remember the file it came from, which serves to resolve relative
 * paths and to name the file in warnings.
 */
#include "earth/core/Config.h"

#include "earth/core/Notify.h"

#include <algorithm>
#include <filesystem>

namespace osgEarth {
namespace {

auto hasKey(std::string_view key)
{
    return [key](const Config& config) { return config.key() == key; };
}

} // namespace

Config::Config(std::string key, std::string value) : _key(std::move(key)), _value(std::move(value)) {}

void Config::setReferrer(const std::string& file)
{
    _referrer = file;
    // A child that already names a file keeps it, and the walk does not go below it, so an
    // included part keeps its own origin.
    for (Config& child : _children)
        if (child._referrer.empty())
            child.setReferrer(file);
}

bool Config::hasChild(std::string_view key) const
{
    return std::any_of(_children.begin(), _children.end(), hasKey(key));
}

const Config& Config::child(std::string_view key) const
{
    // Never destroyed, so the reference handed out for a missing key stays valid even while
    // statics are torn down.
    static const Config* const none = new Config;
    const auto found = std::find_if(_children.begin(), _children.end(), hasKey(key));
    return found != _children.end() ? *found : *none;
}

std::string Config::path(std::string_view key) const
{
    const Config& location = child(key);
    if (location._value.empty() || location._value.find("://") != std::string::npos)
        return location._value;
    const std::string& referrer = location._referrer.empty() ? _referrer : location._referrer;
    // With the referrer /maps/a.earth, data/b.tif becomes /maps/data/b.tif. An absolute location
    // replaces the folder, and without a referrer the location stays relative.
    return std::filesystem::path(referrer).parent_path() / location._value;
}

void Config::add(Config child)
{
    _children.push_back(std::move(child));
}

void Config::set(Config child)
{
    remove(child._key);
    add(std::move(child));
}

void Config::remove(std::string_view key)
{
    _children.erase(std::remove_if(_children.begin(), _children.end(), hasKey(key)), _children.end());
}

void Config::merge(const Config& other)
{
    // Merging with itself would remove children from the very list that the loop walks.
    if (&other == this)
        return;
    // All removals come before the insertion, so children of the other that share a key all
    // arrive. Removing and adding one by one would keep only the last of them.
    for (const Config& child : other._children)
        remove(child._key);
    _children.insert(_children.end(), other._children.begin(), other._children.end());
}

void Config::warnUnusable(std::string_view key, const std::string& expected) const
{
    const Config& unusable = child(key);
    const std::string& file = unusable._referrer.empty() ? _referrer : unusable._referrer;
    OE_WARN << "[Config] " << file << (file.empty() ? "" : ": ") << key << "=\"" << unusable._value
            << "\" is not " << expected << ", and is ignored" << std::endl;
}

} // namespace osgEarth
