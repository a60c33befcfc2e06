#pragma once

#include "earth/core/Optional.h"
#include "earth/core/Units.h"
#include "earth/geo/GeoPoint.h"

#include <osg/Node>
#include <osg/observer_ptr>

namespace osgEarth {

/// What a camera looks at, a point of the map or a node, and from where. Anything may be left unset.
class Viewpoint
{
public:
    Viewpoint() = default;
    /// WGS 84; degrees and metres.
    Viewpoint(const std::string& name, double longitude, double latitude, double altitude, double heading,
              double pitch, double range);

    OSGEARTH_OPTION(std::string, name, );
    OSGEARTH_OPTION(GeoPoint, focalPoint, );
    /// Clockwise from north.
    OSGEARTH_OPTION(Angle, heading, );
    /// Negative looks down.
    OSGEARTH_OPTION(Angle, pitch, );
    OSGEARTH_OPTION(Distance, range, );
    /// Metres east, north and up from the focal point.
    OSGEARTH_OPTION(osg::Vec3d, positionOffset, );

    /// The node is only observed: once it is gone, the viewpoint has none.
    void setNode(osg::Node* node) { _node = node; }
    osg::ref_ptr<osg::Node> getNode() const;

    std::string toString() const;

private:
    osg::observer_ptr<osg::Node> _node;
};

} // namespace osgEarth
