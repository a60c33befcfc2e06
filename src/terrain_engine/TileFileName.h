#pragma once

#include "earth/core/Revision.h"
#include "earth/geo/TileKey.h"

#include <optional>
#include <string>

namespace osgEarth::Drivers::KQTerrainEngine {

constexpr const char* kEngineExtension = "osgearth_engine_kq";
/// The four children of a key, each ready to page in its own.
constexpr const char* kTileExtension = "osgearth_engine_kq_tile";
/// The four children of a key, bare, to replace those in the scene.
constexpr const char* kStandaloneTileExtension = "osgearth_engine_kq_standalone_tile";

/// The name under which the database pager asks an engine for tiles: "level/x/y.engine.extension".
struct TileFileName
{
    static std::string format(const TileKey& key, UID engineUID, const char* extension);
    /// Empty unless the name starts with the four numbers.
    static std::optional<TileFileName> parse(const std::string& name);

    unsigned lod = 0, x = 0, y = 0;
    UID engineUID = 0;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
