#pragma once

#include "earth/core/ProgressCallback.h"
#include "earth/map/Layer.h"
#include "earth/map/MaskOutline.h"

#include <osg/Array>

#include <map>
#include <mutex>

namespace osgEarth {

/// A hole in the terrain.
class MaskLayer : public Layer
{
public:
    /// From a "mask" element. One that cannot be read warns once, and has no outline.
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

protected:
    ~MaskLayer() override = default;

private:
    osg::ref_ptr<const osg::Vec3dArray> createBoundary(float heightScale, const SpatialReference* srs) const;

    Config _config;
    optional<unsigned> _minLevel;
    MaskOutline _outline;

    std::mutex _mutex;
    std::map<std::pair<const SpatialReference*, float>, osg::ref_ptr<const osg::Vec3dArray>> _boundaries;
};

using MaskLayerVector = std::vector<osg::ref_ptr<MaskLayer>>;

} // namespace osgEarth
