#pragma once

#include "earth/sources/TileMap.h"
#include "earth/sources/TileSetSource.h"

namespace osgEarth {

/// The driver "tms": the tiles that a tilemapresource.xml describes.
///
/// Above its first level it gives blank tiles, or the terrain would stop refining before it reached the data.
class TMSTileSource : public TileSetSource
{
public:
    explicit TMSTileSource(std::string location) : _location(std::move(location)) {}

    std::string open(const Profile* mapProfile) override;
    const Profile* getProfile() const override { return _tileMap.profile; }
    GeoExtent getDataExtent() const override { return _tileMap.dataExtent; }
    bool needsNetwork() const override;

    osg::ref_ptr<osg::Image> createImage(const TileKey& key, ProgressCallback* progress) override;
    osg::ref_ptr<osg::HeightField> createHeightField(const TileKey& key, unsigned size,
                                                     ElevationInterpolation interpolation,
                                                     ProgressCallback* progress) override;

protected:
    ~TMSTileSource() override = default;

    std::string locationOf(const TileKey& key) const override;

private:
    bool isAboveFirstLevel(const TileKey& key) const;

    const std::string _location;
    TileMap _tileMap;
};

} // namespace osgEarth
