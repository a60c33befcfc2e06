#pragma once

#include "earth/core/ProgressCallback.h"
#include "earth/geo/TileKey.h"

#include <osgDB/ReaderWriter>

namespace osgEarth::Drivers::KQTerrainEngine {

class KQTerrainEngineNode;

/// Answers a map's request for an engine, and the pager threads' requests for tiles (see TileFileName).
/// One is registered with osgDB for as long as the module is loaded.
class KQTerrainEngineDriver : public osgDB::ReaderWriter
{
public:
    KQTerrainEngineDriver();

    const char* className() const override { return "osgEarth KQ Terrain Engine"; }
    bool acceptsExtension(const std::string& extension) const override;

    using osgDB::ReaderWriter::readNode;
    using osgDB::ReaderWriter::readObject;
    ReadResult readObject(const std::string& fileName, const osgDB::Options* options) const override;
    /// The options' user data may be the load's ProgressCallback.
    ReadResult readNode(const std::string& fileName, const osgDB::Options* options) const override;

private:
    ReadResult load(KQTerrainEngineNode& engine, const TileKey& key, const std::string& fileName,
                    osg::ref_ptr<ProgressCallback> progress) const;
    void reportTime(const std::string& fileName, ProgressCallback* progress, double seconds) const;
    ReadResult answerWithoutTiles(const TileKey& key, ProgressCallback* progress) const;

    const unsigned _profiling;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
