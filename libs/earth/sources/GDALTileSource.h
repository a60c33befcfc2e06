#pragma once

#include "earth/core/Pool.h"
#include "earth/sources/GDALSupport.h"
#include "earth/sources/ImageWarp.h"
#include "earth/sources/SourceLog.h"
#include "earth/sources/TileSource.h"

namespace osgEarth {

/// The driver "gdal": any raster that GDAL opens, in any spatial reference, cut into the map's own tiles down
/// to the first level that reaches its resolution. A remote raster is downloaded whole when it is opened.
class GDALTileSource : public TileSource
{
public:
    GDALTileSource(std::string location, Resampling resampling);

    std::string open(const Profile* mapProfile) override;
    const Profile* getProfile() const override { return _profile; }
    GeoExtent getDataExtent() const override { return _footprint; }

    osg::ref_ptr<osg::Image> createImage(const TileKey& key, ProgressCallback* progress) override;
    osg::ref_ptr<osg::HeightField> createHeightField(const TileKey& key, unsigned size,
                                                     ElevationInterpolation interpolation,
                                                     ProgressCallback* progress) override;

protected:
    ~GDALTileSource() override = default;

private:
    std::string download();
    std::string locate(GDALDataset& dataset);
    GDALDatasetUniquePtr openDataset() const;
    template <typename Read>
    auto readTile(ProgressCallback* progress, Read read);

    /// How many of the raster's pixels lie along a tile of the level.
    double pixelsAcrossTile(unsigned level) const;
    /// `cells` is how many pixels or intervals the tile has along its side.
    bool hasDataFor(const TileKey& key, unsigned cells) const;

    osg::ref_ptr<osg::Image> readImage(GDALDataset& dataset, const GeoExtent& extent,
                                       ProgressCallback* progress) const;

    const std::string _location;
    const Resampling _resampling;
    osg::ref_ptr<const Profile> _profile;
    Georeference _place;
    GeoExtent _footprint; ///< In the map's spatial reference.
    double _pixelsAcrossRootTile = 0.0;
    bool _readsAside = true; ///< Whether GDAL may wait for a server as it reads.

    std::unique_ptr<MemoryFile> _download; ///< Outlives the datasets that read it.
    Pool<GDALDataset, GDALDatasetUniquePtrDeleter> _datasets;
    SourceLog _log;
};

} // namespace osgEarth
