/*
 * Turns file names into engines and tiles for osgDB. An engine's name gets a new node; a tile's
 * name is resolved to a live engine and a key, which load() hands to that engine to build. The
 * progress callback is the state that the steps share: the build gets it to write to, and
 * answerWithoutTiles() reads it afterwards, to tell a key that may be asked for again from one
 * that has nothing.
 */
#include "terrain_engine/KQTerrainEngineDriver.h"

#include "earth/core/Notify.h"
#include "terrain_engine/KQTerrainEngineNode.h"
#include "terrain_engine/TileFileName.h"
#include "terrain_engine/TileLoadProfile.h"
#include "terrain_engine/TilePagedLOD.h"

#include <osgDB/FileNameUtils>
#include <osgDB/Registry>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

constexpr const char* kLogTag = "[engine_kq driver] ";
constexpr std::string_view kServerPrefix = "server:";

ProgressCallback* progressIn(const osgDB::Options* options)
{
    // The options are constant, but the callback that they carry is there to be written to.
    return options ? dynamic_cast<ProgressCallback*>(const_cast<osgDB::Options*>(options)->getUserData())
                   : nullptr;
}

osg::ref_ptr<osg::Node> buildTiles(KQTerrainEngineNode& engine, const TileKey& key,
                                   const std::string& extension, ProgressCallback* progress)
{
    try {
        if (extension == kTileExtension)
            return engine.createNode(key, progress);
        if (extension == kStandaloneTileExtension)
            return engine.createStandaloneNode(key, progress);
    } catch (const std::exception& error) { // It would end the process from a pager thread.
        OE_WARN << kLogTag << "Tile " << key.str() << " failed: " << error.what() << '\n';
        // Noted so that answerWithoutTiles() sees a failure that may pass. A build that merely
        // returns null would be answered with an InvalidTileNode.
        if (progress)
            progress->setNeedsRetry();
    }
    return nullptr;
}

struct Registration : osgDB::RegisterReaderWriterProxy<KQTerrainEngineDriver>
{
    Registration()
    {
        Registry::instance()->setDefaultTerrainEngineDriverName(KQTerrainEngineOptions::kDriverName);
    }
};

// Constructed as the module loads: the base class registers the driver with osgDB, then the body
// names it the default engine.
const Registration registration;

} // namespace

KQTerrainEngineDriver::KQTerrainEngineDriver() : _profiling(TileLoadProfile::levelFromEnvironment()) {}

bool KQTerrainEngineDriver::acceptsExtension(const std::string& extension) const
{
    return osgDB::equalCaseInsensitive(extension, kEngineExtension) ||
           osgDB::equalCaseInsensitive(extension, kTileExtension) ||
           osgDB::equalCaseInsensitive(extension, kStandaloneTileExtension);
}

KQTerrainEngineDriver::ReadResult KQTerrainEngineDriver::readObject(const std::string& fileName,
                                                                    const osgDB::Options* options) const
{
    if (osgDB::getFileExtension(fileName) != kEngineExtension)
        return readNode(fileName, options);
    OE_INFO << kLogTag << "Activated!\n";
    return new KQTerrainEngineNode;
}

KQTerrainEngineDriver::ReadResult KQTerrainEngineDriver::readNode(const std::string& fileName,
                                                                  const osgDB::Options* options) const
{
    if (!acceptsExtension(osgDB::getFileExtension(fileName)))
        return ReadResult::FILE_NOT_HANDLED;
    if (startsWith(fileName, kServerPrefix))
        return readNode(fileName.substr(kServerPrefix.size()), options);

    // This reference keeps all that the load uses alive, should the view be closed meanwhile.
    const auto [engine, key] = KQTerrainEngineNode::resolveTileFile(fileName);
    // Must come before `*engine`: when the engine is gone, resolveTileFile() returns a null engine
    // with an invalid key, so this one test covers both cases.
    if (!key.valid())
        return ReadResult::FILE_NOT_FOUND;
    return load(*engine, key, fileName, progressIn(options));
}

KQTerrainEngineDriver::ReadResult KQTerrainEngineDriver::load(KQTerrainEngineNode& engine, const TileKey& key,
                                                              const std::string& fileName,
                                                              osg::ref_ptr<ProgressCallback> progress) const
{
    if (auto* paging = dynamic_cast<TilePagedLOD::MyProgressCallback*>(progress.get()))
        paging->beginLoad();
    // Profiling needs a place for the statistics, as reportTime() does nothing without a callback.
    // With profiling off, the null goes on to the build.
    if (!progress && _profiling != TileLoadProfile::OFF)
        progress = new ProgressCallback;

    // Paired with endActivity() below. As buildTiles() turns a std::exception into null, such a
    // failure does not skip the end and leave the name listed as active.
    Registry::instance()->startActivity(fileName);
    const osg::ElapsedTime timer;
    const osg::ref_ptr<osg::Node> node = buildTiles(engine, key, osgDB::getFileExtension(fileName), progress);
    reportTime(fileName, progress, timer.elapsedTime());
    Registry::instance()->endActivity(fileName);

    if (!node)
        return answerWithoutTiles(key, progress);
    engine.getTerrain()->notifyTileAdded(key, node);
    return node.get();
}

void KQTerrainEngineDriver::reportTime(const std::string& fileName, ProgressCallback* progress,
                                       double seconds) const
{
    if (!progress)
        return;
    // Recorded whenever there is a callback, even with profiling off; the level only decides what
    // is logged.
    progress->stats().set("tile_load_time", seconds);
    if (_profiling == TileLoadProfile::EACH_TILE)
        TileLoadProfile::logStatistics(osgDB::getNameLessExtension(fileName), progress->stats(), seconds);
    else if (_profiling == TileLoadProfile::AVERAGES)
        TileLoadProfile::logAverages(seconds);
}

/// An InvalidTileNode ends refinement for good, so it is only for a key that is known to have nothing.
KQTerrainEngineDriver::ReadResult KQTerrainEngineDriver::answerWithoutTiles(const TileKey& key,
                                                                            ProgressCallback* progress) const
{
    // The order counts. Level 0 never gets an InvalidTileNode, whatever the reason. Next come a
    // cancelled load and one to retry, neither of which tells whether the key has data. What
    // remains is a build that ended by itself without tiles.
    if (key.getLOD() == 0)
        return ReadResult::FILE_NOT_FOUND;
    if (isCanceled(progress)) {
        if (_profiling != TileLoadProfile::OFF)
            OE_NOTICE << kLogTag << "Tile " << key.str() << " -- canceled!\n";
        return ReadResult::FILE_NOT_FOUND;
    }
    if (progress && progress->needsRetry()) {
        if (auto* paging = dynamic_cast<TilePagedLOD::MyProgressCallback*>(progress))
            paging->postponeNextLoad();
        return ReadResult::FILE_NOT_FOUND;
    }
    return new InvalidTileNode(key);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
