#pragma once

#include "earth/map/MapFrame.h"
#include "terrain_engine/KQTerrainEngineOptions.h"
#include "terrain_engine/TileNode.h"

namespace osgEarth::Drivers::KQTerrainEngine {

/// Turns tile models into geometry. It keeps nothing from one tile to the next. The stages of a compile are
/// listed in CompileData.h.
class TileModelCompiler : public osg::Referenced
{
public:
    /// With `optimizeDiagonals`, each quad is split along its more level diagonal.
    /// The options must outlive the compiler.
    TileModelCompiler(unsigned imageUnit, bool optimizeDiagonals, const KQTerrainEngineOptions& options);

    /// Never null; missing data only leaves the surface smaller. The masks are those of the frame, which is
    /// the calling thread's own.
    osg::ref_ptr<TileNode> compile(const TileModel& model, const MapFrame& frame) const;

protected:
    ~TileModelCompiler() override = default;

private:
    const unsigned _imageUnit;
    const bool _optimizeDiagonals;
    const KQTerrainEngineOptions& _options;
    const bool _debug;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
