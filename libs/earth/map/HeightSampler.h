#pragma once

#include "earth/map/TerrainLayer.h"

#include <map>

namespace osgEarth {

/// Reads the heights of one open layer for one key of the map, loading each of the source's tiles only once.
class HeightSampler
{
public:
    /// The size is that of the field to be filled.
    HeightSampler(const TerrainLayer& layer, const TileKey& key, unsigned size,
                  ElevationInterpolation interpolation, ProgressCallback* progress);

    bool hasRealData();

    /// Replaces each NO_DATA_VALUE for which the layer has a height, from a coarser tile if need be.
    void fillGaps(osg::HeightField& field);

private:
    /// A tile of the source, or the ancestor that stands in for it.
    struct Tile
    {
        TileKey key;
        const osg::HeightField* field = nullptr; ///< Null when there is neither.
    };

    struct Sample
    {
        float height = NO_DATA_VALUE;
        unsigned level = 0;
    };

    const osg::HeightField* load(const TileKey& key);
    const Tile& tileAt(unsigned column, unsigned row);

    bool fillFromOwnTile(osg::HeightField& field);
    float heightAt(const osg::Vec3d& sourcePoint);
    Sample sampleTile(double column, double row, osg::Vec2d position);

    const TerrainLayer& _layer;
    const TileKey _key;
    const unsigned _size;
    const ElevationInterpolation _interpolation;
    ProgressCallback* const _progress;

    const TileRange _tiles;
    unsigned _level;       ///< The source's, at which it is sampled.
    unsigned _columns = 0; ///< Of the source's profile, at that level.
    unsigned _rows = 0;
    std::map<TileKey, osg::ref_ptr<osg::HeightField>> _loaded;
    std::map<std::pair<unsigned, unsigned>, Tile> _found;
};

} // namespace osgEarth
