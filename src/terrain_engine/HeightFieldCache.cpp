/*
 * Builds height fields from the elevation layers and keeps up to 128 of them. A request is looked
 * up by tile key, heights revision and generation. On a miss, create() lets the layers write over
 * a starting field, or falls back on the parent's heights. The result is returned in either case,
 * but stored only if isWorthRemembering() finds it complete and up to date.
 */
#include "terrain_engine/HeightFieldCache.h"

#include "terrain_engine/TileModel.h"

#include <cstdlib>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

constexpr std::size_t kCapacity = 128;

/// Whether the layers may have held back data that they have.
bool isIncomplete(ProgressCallback* progress)
{
    // Without a progress callback nothing can have been cut short, so the result counts as
    // complete.
    return progress && (progress->isCanceled() || progress->needsRetry());
}

} // namespace

HeightFieldCache::HeightFieldCache(const KQTerrainEngineOptions& options)
    : _enabled(!std::getenv("OSGEARTH_MEMORY_PROFILE")),
      _cache(kCapacity),
      _useParentAsReferenceHF(*options.elevationSmoothing())
{
    setTileSize(*options.tileSize());
}

void HeightFieldCache::setTileSize(int size)
{
    _tileSize = heightFieldSizeFor(size);
}

HFValue HeightFieldCache::getOrCreateHeightField(const MapFrame& frame, const TileKey& key,
                                                 const osg::HeightField* parentHF, Revision parentRevision,
                                                 unsigned generation, ProgressCallback* progress)
{
    const HFKey cacheKey{key, frame.getHeightsRevision(), generation};
    if (const std::optional<HFValue> cached = lookUp(cacheKey, progress))
        return *cached;

    HFValue value = create(frame, key, parentHF, progress);
    if (isWorthRemembering(value, frame, parentHF, parentRevision, progress))
        _cache.insert(cacheKey, value);
    return value;
}

bool HeightFieldCache::isWorthRemembering(const HFValue& value, const MapFrame& frame,
                                          const osg::HeightField* parentHF, Revision parentRevision,
                                          ProgressCallback* progress) const
{
    if (!_enabled || !parentHF || !value.hf || isIncomplete(progress))
        return false;
    // Heights taken from a parent that was built before the heights changed are out of date themselves.
    // Under the frame's revision they would be handed back as current once the parent has been built again.
    const bool drewOnParent = value.isFallback || _useParentAsReferenceHF;
    return !drewOnParent || parentRevision >= frame.getHeightsRevision();
}

void HeightFieldCache::clear()
{
    _cache.clear();
}

std::optional<HFValue> HeightFieldCache::lookUp(const HFKey& key, ProgressCallback* progress)
{
    std::optional<HFValue> cached = _cache.get(key);
    if (progress) {
        ProgressCallback::Stats& stats = progress->stats();
        stats.add("hfcache_try_count", 1);
        if (cached) {
            stats.add("hfcache_hit_count", 1);
            // The try has been counted by now, so the divisor is not zero.
            stats.set("hfcache_hit_rate", stats.get("hfcache_hit_count") / stats.get("hfcache_try_count"));
        }
    }
    return cached;
}

HFValue HeightFieldCache::create(const MapFrame& frame, const TileKey& key, const osg::HeightField* parentHF,
                                 ProgressCallback* progress) const
{
    const TileKey parentKey = key.createParentKey();
    const bool hasParent = parentHF && parentKey.valid();
    const auto subsampleParent = [&] {
        return HeightFieldUtils::createSubSample(parentHF, parentKey.getExtent(), key.getExtent(),
                                                 *frame.getMapOptions().elevationInterpolation());
    };

    // With smoothing, the layers write over the parent's heights, stretched to this tile.
    // Otherwise, or if no subsample could be made, they start from a reference field of _tileSize
    // samples a side.
    osg::ref_ptr<osg::HeightField> field = hasParent && _useParentAsReferenceHF ? subsampleParent() : nullptr;
    if (!field)
        field = HeightFieldUtils::createReferenceHeightField(key.getExtent(), _tileSize, _tileSize);
    if (frame.populateHeightField(*field, key, progress))
        return {field, false};
    // No layer had data. The parent is sampled here because, without smoothing, `field` holds only
    // the reference heights. Those serve when there is no parent.
    return {hasParent ? subsampleParent() : field, true};
}

} // namespace osgEarth::Drivers::KQTerrainEngine
