#pragma once

#include "earth/map/MaskLayer.h"

#include <osg/Node>

namespace osgEarth {

/// A model file placed on the map, which may bring a hole in the terrain with it.
class ModelLayer : public Layer
{
public:
    /// From a "model" element.
    explicit ModelLayer(const ConfigOptions& options);

    Config getConfig() const override;

    /// Reads the model and stands it in the map's world. Null when the layer is disabled, and, with a
    /// warning, when it cannot be opened.
    osg::ref_ptr<osg::Node> createSceneGraph(const SpatialReference& mapSRS) const;

    /// Null when the layer has no mask.
    MaskLayer* getMaskSource() const;
    unsigned getMaskMinLevel() const;
    osg::ref_ptr<const osg::Vec3dArray> getOrCreateMaskBoundary(float heightScale,
                                                                const SpatialReference* srs,
                                                                ProgressCallback* progress = nullptr);

protected:
    ~ModelLayer() override = default;

private:
    /// Throws std::runtime_error with the reason.
    osg::ref_ptr<osg::Node> load(const SpatialReference& mapSRS) const;

    const Config _config;
    optional<bool> _enabled{true};
    optional<bool> _visible{true};
    osg::ref_ptr<MaskLayer> _mask;
};

using ModelLayerVector = std::vector<osg::ref_ptr<ModelLayer>>;

} // namespace osgEarth
