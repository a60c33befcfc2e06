#pragma once

#include "earth/map/Layer.h"
#include "earth/sources/TileSource.h"

namespace osgEarth {

/// The keys that image and elevation layers share. The driver's own keys, such as "url", are carried along.
class TerrainLayerOptions : public DriverConfigOptions
{
public:
    TerrainLayerOptions(const ConfigOptions& options = {});

    OSGEARTH_OPTION(std::string, name, );
    OSGEARTH_OPTION(bool, enabled, true);
    OSGEARTH_OPTION(bool, visible, true);
    OSGEARTH_OPTION(unsigned, minLevel, 0);
    OSGEARTH_OPTION(unsigned, maxLevel, 99);
    OSGEARTH_OPTION(unsigned, maxDataLevel, 99);

    Config getConfig() const override;
};

/// A layer of tiles from a TileSource. Keys are in the map's profile. Any thread, once it is open.
class TerrainLayer : public Layer
{
public:
    /// Called by the map that the layer is added to. A layer that cannot be opened warns once, naming itself
    /// and the reason, and is disabled.
    bool open(const Profile* mapProfile);

    bool getEnabled() const;
    bool getVisible() const;
    virtual void setVisible(bool visible);

    unsigned getMinLevel() const;
    /// Whether the key's level lies from "min_level" to "max_level".
    bool isKeyInRange(const TileKey& key) const;

    /// Both are null until the layer is open.
    TileSource* getTileSource() const;
    const Profile* getProfile() const;

    bool isDynamic() const;
    /// Whether the key's data, if any, can be had without the network.
    bool isCached(const TileKey& key) const;

protected:
    /// Without a source, open() makes the one that the options' driver names.
    TerrainLayer(const TerrainLayerOptions& options, TileSource* source);
};

} // namespace osgEarth
