#pragma once

#include "earth/core/ProgressCallback.h"
#include "earth/geo/SpatialReference.h"
#include "earth/map/Layer.h"

#include <osg/Array>

namespace osgEarth {

/// A hole in the terrain.
class MaskLayer : public Layer
{
public:
    /// From a "mask" element.
    explicit MaskLayer(const ConfigOptions& options);
    /// From an outline, with heights, that repeats no point.
    MaskLayer(const std::string& name, const SpatialReference* srs, std::vector<osg::Vec3d> outline,
              unsigned minLevel = 0);

    Config getConfig() const override;
    unsigned getMinLevel() const;

    /// The outline in that spatial reference, its heights scaled; null when there is none. Any thread.
    osg::ref_ptr<const osg::Vec3dArray> getOrCreateMaskBoundary(float heightScale,
                                                                const SpatialReference* srs,
                                                                ProgressCallback* progress = nullptr);
};

using MaskLayerVector = std::vector<osg::ref_ptr<MaskLayer>>;

} // namespace osgEarth
