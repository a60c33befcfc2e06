/*
 * Calls a tile's file local only if its name yields a valid key whose four children are all cached
 * in the map's current frame; a single uncached child makes the load a remote one.
 */
#include "terrain_engine/FileLocationCallback.h"

#include "terrain_engine/KQTerrainEngineNode.h"

namespace osgEarth::Drivers::KQTerrainEngine {

FileLocationCallback::Location FileLocationCallback::fileLocation(const std::string& fileName,
                                                                  const osgDB::Options* /*options*/)
{
    const auto [engine, key] = KQTerrainEngineNode::resolveTileFile(fileName);
    if (!key.valid())
        return REMOTE_FILE;
    const MapFrame frame(engine->getMap());
    for (unsigned quadrant = 0; quadrant < 4; ++quadrant)
        if (!frame.isCached(key.createChildKey(quadrant)))
            return REMOTE_FILE;
    return LOCAL_FILE;
}

} // namespace osgEarth::Drivers::KQTerrainEngine
