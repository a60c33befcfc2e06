#pragma once

#include "earth/geo/GeoExtent.h"

#include <osg/Image>

namespace osgEarth {

/// An image and the extent that its outer edges bound. Row 0 is the south edge.
class GeoImage
{
public:
    GeoImage() = default;
    GeoImage(osg::Image* image, const GeoExtent& extent) : _image(image), _extent(extent) {}

    bool valid() const { return _image.valid(); }
    osg::Image* getImage() const { return _image; }
    const GeoExtent& getExtent() const { return _extent; }

private:
    osg::ref_ptr<osg::Image> _image;
    GeoExtent _extent;
};

} // namespace osgEarth
