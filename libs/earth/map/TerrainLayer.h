#pragma once

#include "earth/map/Layer.h"
#include "earth/map/SourceTiling.h"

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
    /// The deepest of the source's own levels that is asked for.
    OSGEARTH_OPTION(unsigned, maxDataLevel, 99);

    Config getConfig() const override;

protected:
    void mergeConfig(const Config& config) override;

private:
    void read(const Config& config);
};

/// A layer of tiles from a TileSource. Keys are in the map's profile. Any thread, once it is open.
class TerrainLayer : public Layer
{
public:
    /// Called by the map that the layer is added to. A layer that cannot be opened warns once, naming itself
    /// and the reason, and is disabled.
    bool open(const Profile* mapProfile);

    Config getConfig() const override;

    bool getEnabled() const { return _enabled; }
    bool getVisible() const { return _visible; }
    virtual void setVisible(bool visible);

    unsigned getMinLevel() const { return *_options.minLevel(); }
    /// Whether the key's level lies from "min_level" to "max_level".
    bool isKeyInRange(const TileKey& key) const;

    /// All three are null until the layer is open.
    TileSource* getTileSource() const;
    const Profile* getProfile() const;
    const SourceTiling* getTiling() const { return _tiling.get(); }

    /// The deepest of the source's own levels that an open layer reads.
    unsigned getDeepestSourceLevel() const;
    /// The source's tiles that a key is made from; none when the layer can have no real data for it.
    TileRange tilesFor(const TileKey& key) const;

    bool isDynamic() const;
    /// Whether the key's data, if any, can be had without the network.
    bool isCached(const TileKey& key) const;

protected:
    /// Without a source, open() makes the one that the options' driver names.
    TerrainLayer(const TerrainLayerOptions& options, TileSource* source);
    ~TerrainLayer() override = default;

private:
    std::string openSource(const Profile* mapProfile);

    const TerrainLayerOptions _options;
    osg::ref_ptr<TileSource> _source;
    std::unique_ptr<SourceTiling> _tiling;
    std::atomic<bool> _enabled;
    std::atomic<bool> _visible;
};

} // namespace osgEarth
