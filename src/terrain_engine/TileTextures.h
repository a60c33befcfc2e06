#pragma once

#include "earth/geo/HeightFieldUtils.h"
#include "earth/map/ImageLayer.h"

#include <osg/Texture>

namespace osgEarth::Drivers::KQTerrainEngine {

/// A 2-D texture, or an array of them for a 3-D image, filtered and compressed as the layer asks.
osg::ref_ptr<osg::Texture> createColorTexture(const ImageLayer& layer, osg::Image& image);

/// One float for each sample; zeros when the field is null.
osg::ref_ptr<osg::Texture> createElevationTexture(const osg::HeightField* field);

/// Null when there is no centre field.
osg::ref_ptr<osg::Texture> createNormalTexture(const HeightFieldNeighborhood& fields,
                                               const SpatialReference* srs);

} // namespace osgEarth::Drivers::KQTerrainEngine
