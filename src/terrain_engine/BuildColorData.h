#pragma once

#include "earth/geo/GeoImage.h"
#include "terrain_engine/KQTerrainEngineOptions.h"
#include "terrain_engine/TileModel.h"

namespace osgEarth::Drivers::KQTerrainEngine {

/// Fetches one image layer for a tile model that is being built.
class BuildColorData
{
public:
    /// `parent` is the model of the live parent tile, or null.
    BuildColorData(ImageLayer& layer, TileModel& model, const TileModel* parent,
                   const KQTerrainEngineOptions& options);

    /// Adds the layer's own image on top of the model's colour records, or else an ancestor's, if any.
    void execute(ProgressCallback* progress);

private:
    bool hasDataInExtent() const;
    GeoImage fetch(const TileKey& key, ProgressCallback* progress) const;
    GeoImage fetchFromAncestors(ProgressCallback* progress) const;
    bool fetchRecord(ProgressCallback* progress);
    void inheritRecord();

    ImageLayer& _layer;
    TileModel& _model;
    const TileModel* _parent;
    const unsigned _order;
    /// Whether a Mercator image is draped as it is, rather than warped into the map's profile.
    const bool _fastPath;
    /// A root tile has no parent in the scene to inherit from.
    const bool _isRoot;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
