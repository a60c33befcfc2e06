#pragma once

#include "earth/core/LRUCache.h"
#include "earth/map/MapFrame.h"
#include "terrain_engine/KQTerrainEngineOptions.h"

namespace osgEarth::Drivers::KQTerrainEngine {

/// A tile's heights. The field may be shared, so nobody changes it.
struct HFValue
{
    osg::ref_ptr<osg::HeightField> hf;
    /// No layer had data for the key: the heights are the parent's, or flat.
    bool isFallback = false;
};

/// Makes the height fields of tile keys from the elevation layers, and remembers the latest. Any thread.
class HeightFieldCache : public osg::Referenced
{
public:
    explicit HeightFieldCache(const KQTerrainEngineOptions& options);

    /// The samples along the side of a field. Set it before the first request.
    void setTileSize(int size);

    /// Only requests that bring the parent's field are remembered: without it, the result may be poorer.
    /// `parentRevision` is the revision of the map's heights (MapFrame::getHeightsRevision()) that the
    /// parent's field stands for; heights drawn from a parent older than the frame are not remembered.
    /// `generation` is the live registry's as the build began, so that what it read before an invalidation
    /// is never handed to a build that began after. The field is null when not even a fallback could be made.
    HFValue getOrCreateHeightField(const MapFrame& frame, const TileKey& key,
                                   const osg::HeightField* parentHF, Revision parentRevision,
                                   unsigned generation, ProgressCallback* progress);

    void clear();

protected:
    ~HeightFieldCache() override = default;

private:
    struct HFKey
    {
        TileKey key;
        /// Of the map's heights: other changes of the map leave them as they were.
        Revision revision;
        /// Keeps a request that was under way during an invalidation from bringing old heights back.
        unsigned generation;

        bool operator<(const HFKey& other) const
        {
            return std::tie(key, revision, generation) <
                   std::tie(other.key, other.revision, other.generation);
        }
    };

    std::optional<HFValue> lookUp(const HFKey& key, ProgressCallback* progress);
    HFValue create(const MapFrame& frame, const TileKey& key, const osg::HeightField* parentHF,
                   ProgressCallback* progress) const;
    bool isWorthRemembering(const HFValue& value, const MapFrame& frame, const osg::HeightField* parentHF,
                            Revision parentRevision, ProgressCallback* progress) const;

    const bool _enabled;
    LRUCache<HFKey, HFValue> _cache;
    unsigned _tileSize = 0;
    const bool _useParentAsReferenceHF;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
