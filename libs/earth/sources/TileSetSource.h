#pragma once

#include "earth/core/LRUCache.h"
#include "earth/sources/HTTPClient.h"
#include "earth/sources/SourceLog.h"
#include "earth/sources/TileSource.h"

#include <memory>

namespace osgEarth {

/// A source whose tiles are ready-made files, on disk or on a server.
/// It keeps the last ones, because several of a map's tiles are often made from the same one.
class TileSetSource : public TileSource
{
public:
    osg::ref_ptr<osg::Image> createImage(const TileKey& key, ProgressCallback* progress) override;
    osg::ref_ptr<osg::HeightField> createHeightField(const TileKey& key, unsigned size,
                                                     ElevationInterpolation interpolation,
                                                     ProgressCallback* progress) override;

    /// Named in its warnings. Before the first tile is asked for.
    void setLayerName(const std::string& name);

protected:
    ~TileSetSource() override = default;

    /// The tile's path or address; empty when the set has no such tile.
    virtual std::string locationOf(const TileKey& key) const = 0;

    FetchResult fetch(const std::string& location, ProgressCallback* progress);

    static unsigned rowFromSouth(const TileKey& key);

private:
    static constexpr std::size_t kKeptTiles = 64;

    /// Null stands for a tile that is known to be missing.
    template <typename Tile>
    using Cache = LRUCache<TileKey, osg::ref_ptr<Tile>>;

    template <typename Tile, typename Decode>
    osg::ref_ptr<Tile> load(const TileKey& key, Cache<Tile>& cache, Decode decode,
                            ProgressCallback* progress);

    HTTPClient _http;
    std::unique_ptr<SourceLog> _log = std::make_unique<SourceLog>();
    Cache<osg::Image> _images{kKeptTiles};
    Cache<osg::HeightField> _heightFields{kKeptTiles};
};

} // namespace osgEarth
