/*
 * Does what layers made of tiles have in common: keeps their options, opens their source for a
 * map, and chooses the source tiles for a key. The tiling made by open() is the sign that the
 * source is ready; without it, the queries answer as if the layer had no tiles. open() has to run
 * before them, and again when the map's profile changes. A source that cannot be opened disables
 * the layer.
 */
#include "earth/map/TerrainLayer.h"

#include "earth/core/Notify.h"
#include "earth/sources/Drivers.h"

namespace osgEarth {

TerrainLayerOptions::TerrainLayerOptions(const ConfigOptions& options) : DriverConfigOptions(options)
{
    read(source());
}

void TerrainLayerOptions::read(const Config& config)
{
    config.get("name", name());
    config.get("enabled", enabled());
    config.get("visible", visible());
    config.get("min_level", minLevel());
    config.get("max_level", maxLevel());
    config.get("max_data_level", maxDataLevel());
}

Config TerrainLayerOptions::getConfig() const
{
    Config config = DriverConfigOptions::getConfig();
    config.set("name", name());
    config.set("enabled", enabled());
    config.set("visible", visible());
    config.set("min_level", minLevel());
    config.set("max_level", maxLevel());
    config.set("max_data_level", maxDataLevel());
    return config;
}

void TerrainLayerOptions::mergeConfig(const Config& config)
{
    DriverConfigOptions::mergeConfig(config);
    read(config);
}

// The source may be null; openSource() then creates one from the options.
TerrainLayer::TerrainLayer(const TerrainLayerOptions& options, TileSource* source)
    : Layer(*options.name()),
      _options(options),
      _source(source),
      _enabled(*options.enabled()),
      _visible(*options.visible())
{}

bool TerrainLayer::open(const Profile* mapProfile)
{
    // A layer that is disabled, also by an earlier failure, is not tried again. One already open
    // for an equivalent profile keeps its tiling.
    if (!_enabled || (_tiling && _tiling->getMapProfile()->isEquivalentTo(mapProfile)))
        return _enabled;

    // The old tiling refers to the source and to its former map, so it goes before the source is
    // opened anew. After a failure none is left.
    _tiling.reset();
    if (const std::string problem = openSource(mapProfile); problem.empty()) {
        _tiling = std::make_unique<SourceTiling>(*_source, mapProfile);
    } else {
        OE_WARN << "[TerrainLayer] Cannot open the layer \"" << getName() << "\": " << problem << std::endl;
        _enabled = false;
    }
    return _enabled;
}

std::string TerrainLayer::openSource(const Profile* mapProfile)
{
    std::string problem;
    // A source that was handed in or made earlier is used again.
    if (!_source)
        _source = createTileSource(_options, problem);
    // An empty text means success. The local one is returned only when no source could be made.
    return _source ? _source->open(mapProfile) : problem;
}

Config TerrainLayer::getConfig() const
{
    Config config = _options.getConfig();
    // Written only when it differs from the option, so that a layer nobody switched saves the
    // options as they were.
    if (getVisible() != *_options.visible())
        config.set("visible", getVisible());
    return config;
}

void TerrainLayer::setVisible(bool visible)
{
    _visible = visible;
}

bool TerrainLayer::isKeyInRange(const TileKey& key) const
{
    // Both ends belong to the range: levels 3 to 5 accept 3, 4 and 5.
    return key.valid() && key.getLOD() >= getMinLevel() && key.getLOD() <= *_options.maxLevel();
}

TileSource* TerrainLayer::getTileSource() const
{
    return _tiling ? _source.get() : nullptr;
}

const Profile* TerrainLayer::getProfile() const
{
    return _tiling ? _source->getProfile() : nullptr;
}

// Needs an open layer, as it uses the tiling without a test. If the map's deepest level asks for
// source level 18, the source ends at 17 and "max_data_level" is 15, the result is 15.
unsigned TerrainLayer::getDeepestSourceLevel() const
{
    const unsigned deepestOnMap = std::min(*_options.maxLevel(), _tiling->getMapProfile()->getMaxLOD());
    return std::min(
        {*_options.maxDataLevel(), _tiling->sourceLevel(deepestOnMap), getProfile()->getMaxLOD()});
}

TileRange TerrainLayer::tilesFor(const TileKey& key) const
{
    // The tiling is tested first, because getDeepestSourceLevel() below depends on it.
    if (!_tiling || !isKeyInRange(key))
        return {};

    // A source may end above the level that the map's first tiles ask for; they still show it.
    const unsigned wanted = _tiling->sourceLevel(key.getLOD());
    const unsigned deepest = getDeepestSourceLevel();
    // With a deepest level of 5, a key that wants 7 gets nothing, but a key of level 0 falls
    // through and gets tiles of level 5.
    if (wanted > deepest && key.getLOD() > 0)
        return {};
    return _tiling->tilesUnder(key, std::min(wanted, deepest));
}

bool TerrainLayer::isDynamic() const
{
    return _tiling && _source->isDynamic();
}

bool TerrainLayer::isCached(const TileKey& key) const
{
    // A layer that is not open has nothing to fetch. A source that needs the network counts as
    // cached only where it has no tiles for the key; that search costs the most and comes last.
    return !_tiling || !_source->needsNetwork() || tilesFor(key).empty();
}

} // namespace osgEarth
