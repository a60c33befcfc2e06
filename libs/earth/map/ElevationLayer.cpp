/*
 * Merges the heights of several elevation layers into one field for a tile, and tells callbacks
 * when a layer's visibility changes. The last layer in the vector is the topmost, and lower ones
 * are asked only while gaps remain. The merge happens in a separate field, so the caller's heights
 * stay as they were unless it completes.
 */
#include "earth/map/ElevationLayer.h"

#include "earth/map/HeightSampler.h"

#include <algorithm>
#include <functional>

namespace osgEarth {
namespace {

/// Beyond its "max_level" a layer still counts: the tiles around go on showing its heights.
bool hasSayIn(const ElevationLayer& layer, const TileKey& key)
{
    return layer.getTiling() && layer.getVisible() && key.getLOD() >= layer.getMinLevel();
}

bool hasGaps(const osg::HeightField& field)
{
    const std::vector<float>& heights = field.getHeightList();
    return std::find(heights.begin(), heights.end(), NO_DATA_VALUE) != heights.end();
}

/// What the layers, topmost first, make of a field's samples; NO_DATA_VALUE where none has a height.
osg::ref_ptr<osg::HeightField> combine(std::vector<HeightSampler>& samplers, unsigned columns, unsigned rows)
{
    osg::ref_ptr<osg::HeightField> combined = new osg::HeightField;
    combined->allocate(columns, rows);
    std::fill(combined->getHeightList().begin(), combined->getHeightList().end(), NO_DATA_VALUE);
    for (HeightSampler& sampler : samplers)
        if (hasGaps(*combined))
            sampler.fillGaps(*combined);
    return combined;
}

} // namespace

ElevationLayer::ElevationLayer(const ElevationLayerOptions& options, TileSource* source)
    : TerrainLayer(options, source)
{}

Config ElevationLayer::getConfig() const
{
    Config config = TerrainLayer::getConfig();
    config.setKey("elevation");
    return config;
}

void ElevationLayer::setVisible(bool visible)
{
    // The lock covers both the test and the change, so two threads setting the same value notify
    // once. It is released before the calls, which work on a copy, so that a callback may itself
    // add or remove callbacks.
    std::unique_lock lock(_callbackMutex);
    if (visible == getVisible())
        return;
    TerrainLayer::setVisible(visible);
    const auto callbacks = _callbacks;
    lock.unlock();

    for (const auto& callback : callbacks)
        callback->onVisibleChanged(this);
}

void ElevationLayer::addCallback(ElevationLayerCallback* callback)
{
    const std::lock_guard lock(_callbackMutex);
    _callbacks.emplace_back(callback);
}

void ElevationLayer::removeCallback(ElevationLayerCallback* callback)
{
    const std::lock_guard lock(_callbackMutex);
    // Drops every entry for this callback, since adding it twice lists it twice.
    _callbacks.erase(std::remove(_callbacks.begin(), _callbacks.end(), callback), _callbacks.end());
}

bool populateHeightField(const ElevationLayerVector& layers, osg::HeightField& field, const TileKey& key,
                         ElevationInterpolation interpolation, ProgressCallback* progress)
{
    const unsigned size = std::max(field.getNumColumns(), field.getNumRows());
    std::vector<HeightSampler> samplers;
    samplers.reserve(layers.size());
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if (hasSayIn(**layer, key))
            samplers.emplace_back(**layer, key, size, interpolation, progress);
    // This also holds for an empty list, so the field is left alone when no layer counts here.
    if (std::none_of(samplers.begin(), samplers.end(), std::mem_fn(&HeightSampler::hasRealData)))
        return false;

    const osg::ref_ptr<osg::HeightField> combined =
        combine(samplers, field.getNumColumns(), field.getNumRows());
    // The merge may have been cut short, so nothing of it is used.
    if (isCanceled(progress))
        return false;

    std::vector<float>& heights = field.getHeightList();
    // Where no layer has a height, the field keeps its own: a held 5 stays 5 against
    // NO_DATA_VALUE, but becomes 120 when 120 was found.
    std::transform(heights.begin(), heights.end(), combined->getHeightList().begin(), heights.begin(),
                   [](float held, float found) { return found == NO_DATA_VALUE ? held : found; });
    return true;
}

} // namespace osgEarth
