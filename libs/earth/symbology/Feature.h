#pragma once

#include "earth/geo/SpatialReference.h"
#include "earth/symbology/Geometry.h"

namespace osgEarth::Features {

using FeatureID = unsigned long;

/// A geometry with its place on the earth.
class Feature : public osg::Referenced
{
public:
    Feature(Symbology::Geometry* geometry, const SpatialReference* srs, FeatureID id = 0)
        : _geometry(geometry), _srs(srs), _id(id)
    {}

    const Symbology::Geometry* getGeometry() const { return _geometry; }
    const SpatialReference* getSRS() const { return _srs; }
    FeatureID getFID() const { return _id; }

protected:
    ~Feature() override = default;

private:
    osg::ref_ptr<Symbology::Geometry> _geometry;
    const SpatialReference* _srs;
    FeatureID _id;
};

} // namespace osgEarth::Features
