#pragma once

#include "earth/map/MaskLayer.h"

namespace osgEarth {

/// A model file placed on the map, which may bring a hole in the terrain with it.
class ModelLayer : public Layer
{
public:
    /// From a "model" element.
    explicit ModelLayer(const ConfigOptions& options);

    Config getConfig() const override;

    /// Null when the layer has no mask.
    MaskLayer* getMaskSource() const;
    unsigned getMaskMinLevel() const;
    osg::ref_ptr<const osg::Vec3dArray> getOrCreateMaskBoundary(float heightScale,
                                                                const SpatialReference* srs,
                                                                ProgressCallback* progress = nullptr);
};

using ModelLayerVector = std::vector<osg::ref_ptr<ModelLayer>>;

} // namespace osgEarth
