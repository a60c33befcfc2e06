/*
 * Gets ready-made tiles from disk or over HTTP, decodes them and keeps the results by key. Images
 * and heights share one loading routine, each with its own cache and decoder, while a derived
 * class supplies the location of a tile. The outcome of a fetch decides what is logged, what is
 * cached and whether the caller is asked to try again.
 */
#include "earth/sources/TileSetSource.h"

#include "earth/sources/TileDecoder.h"
#include "earth/sources/URL.h"

#include <filesystem>
#include <fstream>

namespace osgEarth {
namespace {

FetchResult readFile(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        const bool isMissing = error == std::errc::no_such_file_or_directory;
        // Only an absent file counts as not found, since that status leads to the softer handling
        // of missing tiles in the log.
        return FetchResult::failure(isMissing ? FetchResult::NOT_FOUND : FetchResult::FAILED,
                                    error.message());
    }
    // Checked before the buffer is allocated.
    if (size > kMaxFetchedBytes)
        return FetchResult::failure(FetchResult::FAILED, "the file is too large");

    std::string bytes(size, '\0');
    // Reading fewer bytes than asked for also fails, so a file that shrank in the meantime is not
    // passed on in part.
    if (!std::ifstream(path, std::ios::binary).read(bytes.data(), std::streamsize(size)))
        return FetchResult::failure(FetchResult::FAILED, "the file is not readable");
    return FetchResult::success(std::move(bytes));
}

} // namespace

void TileSetSource::setLayerName(const std::string& name)
{
    // Replaces the log, with its counts and its mutex, without any lock, so no other thread may be
    // loading tiles yet.
    _log = std::make_unique<SourceLog>(name);
}

FetchResult TileSetSource::fetch(const std::string& location, ProgressCallback* progress)
{
    return URL::isRemote(location) ? _http.get(location, progress) : readFile(location);
}

unsigned TileSetSource::rowFromSouth(const TileKey& key)
{
    unsigned columns = 0, rows = 0;
    key.getProfile()->getNumTiles(key.getLOD(), columns, rows);
    // With 4 rows at a level, the northernmost, y = 0, is row 3 from the south.
    return rows - 1 - key.getTileY();
}

template <typename Tile, typename Decode>
osg::ref_ptr<Tile> TileSetSource::load(const TileKey& key, Cache<Tile>& cache, Decode decode,
                                       ProgressCallback* progress)
{
    // An entry that holds null is a hit as well: the tile is known to be unusable or missing and
    // is not fetched again.
    if (const auto kept = cache.get(key))
        return *kept;
    const std::string location = locationOf(key);
    if (location.empty())
        return nullptr;

    FetchResult fetched = fetch(location, progress);
    // A canceled request says nothing about the tile, so it is neither logged nor cached.
    if (fetched.status == FetchResult::CANCELED)
        return nullptr;

    osg::ref_ptr<Tile> tile;
    // The decoder writes its problem into the reason while the status stays OK, so a tile that
    // cannot be decoded is logged below as unreadable, not as missing.
    if (fetched.status == FetchResult::OK)
        tile = decode(std::move(fetched.bytes), fetched.reason);
    if (tile)
        _log->foundTile();
    else if (fetched.status == FetchResult::NOT_FOUND)
        _log->missingTile(location, fetched.reason);
    else
        _log->cannotRead(location, fetched.reason);

    // Failures other than an unavailable server are cached as null. An unavailable one may
    // recover, so the key stays out of the cache and the caller is told to retry.
    if (fetched.status != FetchResult::UNAVAILABLE)
        cache.insert(key, tile);
    else if (progress)
        progress->setNeedsRetry();
    return tile;
}

osg::ref_ptr<osg::Image> TileSetSource::createImage(const TileKey& key, ProgressCallback* progress)
{
    return load(key, _images, TileDecoder::decodeImage, progress);
}

osg::ref_ptr<osg::HeightField> TileSetSource::createHeightField(const TileKey& key, unsigned /*size*/,
                                                                ElevationInterpolation /*interpolation*/,
                                                                ProgressCallback* progress)
{
    return load(key, _heightFields, TileDecoder::decodeHeights, progress);
}

} // namespace osgEarth
