/*
 * Writes and reads the names under which tiles are paged, so that format() and parse() must keep
 * the same order of fields and separators.
 */
#include "terrain_engine/TileFileName.h"

#include <charconv>

namespace osgEarth::Drivers::KQTerrainEngine {

std::string TileFileName::format(const TileKey& key, UID engineUID, const char* extension)
{
    return key.str() + '.' + std::to_string(engineUID) + '.' + extension;
}

// "3/2/1.7.ext" gives lod 3, x 2, y 1 and engine 7; whatever follows the last number is ignored.
std::optional<TileFileName> TileFileName::parse(const std::string& name)
{
    const char* next = name.c_str();
    const auto read = [&](auto& number) {
        const auto [end, error] = std::from_chars(next, name.c_str() + name.size(), number);
        next = end;
        return error == std::errc();
    };
    const auto skip = [&](char separator) { return *next++ == separator; };

    TileFileName tile;
    if (read(tile.lod) && skip('/') && read(tile.x) && skip('/') && read(tile.y) && skip('.') &&
        read(tile.engineUID))
        return tile;
    return std::nullopt;
}

} // namespace osgEarth::Drivers::KQTerrainEngine
