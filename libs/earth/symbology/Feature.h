/*
 * Ties a geometry to the spatial reference that its coordinates are in; both are set once, at
 * construction.
 */
#pragma once

#include "earth/geo/SpatialReference.h"
#include "earth/symbology/Geometry.h"

namespace osgEarth::Features {

/// A geometry with its place on the earth.
class Feature : public osg::Referenced
{
public:
    Feature(Symbology::Geometry* geometry, const SpatialReference* srs) : _geometry(geometry), _srs(srs) {}

    const Symbology::Geometry* getGeometry() const { return _geometry; }
    const SpatialReference* getSRS() const { return _srs; }

protected:
    ~Feature() override = default;

private:
    osg::ref_ptr<Symbology::Geometry> _geometry;
    // Not counted as a reference, unlike the geometry, so the spatial reference has to outlive the
    // feature.
    const SpatialReference* _srs;
};

} // namespace osgEarth::Features
