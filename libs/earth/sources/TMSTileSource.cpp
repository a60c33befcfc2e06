/*
 * Serves tiles from the folders that a tile map description lists by level. Opening reads the
 * description into the tile map, and the other methods rely on that having succeeded. A key above
 * the first level gets a blank tile here; any other goes to the base class, which calls back for
 * the location and then fetches, decodes and caches the tile.
 */
#include "earth/sources/TMSTileSource.h"

#include "earth/geo/ImageUtils.h"
#include "earth/sources/URL.h"

#include <algorithm>

namespace osgEarth {

std::string TMSTileSource::open(const Profile* /*mapProfile*/)
{
    const FetchResult fetched = fetch(_location, nullptr);
    const std::string problem =
        fetched.status == FetchResult::OK ? _tileMap.read(fetched.bytes, _location) : fetched.reason;
    // An empty text means success, so it must not be wrapped in a location.
    return problem.empty() ? problem : describeProblem(_location, problem);
}

bool TMSTileSource::needsNetwork() const
{
    // The folders decide, not the description: a local description may point to folders on a
    // server.
    return std::any_of(_tileMap.folders.begin(), _tileMap.folders.end(),
                       [](const auto& level) { return URL::isRemote(level.second); });
}

osg::ref_ptr<osg::Image> TMSTileSource::createImage(const TileKey& key, ProgressCallback* progress)
{
    return isAboveFirstLevel(key) ? ImageUtils::createEmptyImage()
                                  : TileSetSource::createImage(key, progress);
}

osg::ref_ptr<osg::HeightField> TMSTileSource::createHeightField(const TileKey& key, unsigned size,
                                                                ElevationInterpolation interpolation,
                                                                ProgressCallback* progress)
{
    if (!isAboveFirstLevel(key))
        return TileSetSource::createHeightField(key, size, interpolation, progress);

    osg::ref_ptr<osg::HeightField> blank =
        HeightFieldUtils::createReferenceHeightField(key.getExtent(), 2, 2);
    // Every sample is marked as without data, so the field counts as a tile but adds no heights of
    // its own.
    std::fill(blank->getHeightList().begin(), blank->getHeightList().end(), NO_DATA_VALUE);
    return blank;
}

std::string TMSTileSource::locationOf(const TileKey& key) const
{
    const auto folder = _tileMap.folders.find(key.getLOD());
    // A level may be absent between two that exist. The empty location then makes the base class
    // return null without fetching.
    if (folder == _tileMap.folders.end())
        return {};
    return folder->second + '/' + toString(key.getTileX()) + '/' + toString(rowFromSouth(key)) + '.' +
           _tileMap.fileExtension;
}

bool TMSTileSource::isAboveFirstLevel(const TileKey& key) const
{
    // The map is sorted by level, so its first entry is the coarsest. It must not be empty, which
    // a successful open ensures.
    return key.getLOD() < _tileMap.folders.begin()->first;
}

} // namespace osgEarth
