#pragma once

#include "earth/geo/HeightFieldUtils.h"
#include "earth/map/TerrainLayer.h"

namespace osgEarth {

using ElevationLayerOptions = TerrainLayerOptions;

/// Told, on the thread that did it, when an elevation layer was shown or hidden.
class ElevationLayerCallback : public osg::Referenced
{
public:
    virtual void onVisibleChanged(TerrainLayer* layer) = 0;
};

/// The heights of the terrain, in metres above the ellipsoid.
class ElevationLayer : public TerrainLayer
{
public:
    explicit ElevationLayer(const ElevationLayerOptions& options, TileSource* source = nullptr);

    Config getConfig() const override;
    void setVisible(bool visible) override;

    void addCallback(ElevationLayerCallback* callback);
    void removeCallback(ElevationLayerCallback* callback);

protected:
    ~ElevationLayer() override = default;

private:
    std::mutex _callbackMutex;
    std::vector<osg::ref_ptr<ElevationLayerCallback>> _callbacks;
};

using ElevationLayerVector = std::vector<osg::ref_ptr<ElevationLayer>>;

/// Fills a field over the key's extent from the enabled, visible layers, of which the last is on top.
/// False, with the field untouched, when no layer has real data for the key or the load was cancelled.
bool populateHeightField(const ElevationLayerVector& layers, osg::HeightField& field, const TileKey& key,
                         ElevationInterpolation interpolation, ProgressCallback* progress);

} // namespace osgEarth
