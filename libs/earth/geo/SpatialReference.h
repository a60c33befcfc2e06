#pragma once

#include <osg/BoundingBox>
#include <osg/CoordinateSystemNode>

#include <memory>
#include <string>

namespace osgEarth {

/// A coordinate reference system. It never changes, lives as long as the process, and serves any thread.
///
/// Points are (x, y, z): longitude and latitude in degrees when it is geographic, else easting and northing.
/// z is metres above the ellipsoid, and no conversion between systems changes it. The world coordinates of a
/// geographic system are earth-centred metres; those of a projected one are its own.
class SpatialReference : public osg::Referenced
{
public:
    /// From "wgs84", "spherical-mercator", an authority code such as "EPSG:32617", a PROJ string or WKT.
    /// Null when that names no geographic or projected system.
    static const SpatialReference* get(const std::string& definition);
    static const SpatialReference* wgs84();
    static const SpatialReference* sphericalMercator();

    /// What get() was given.
    const std::string& getDefinition() const { return _definition; }
    const std::string& getWKT() const { return _wkt; }

    bool isGeographic() const { return _isGeographic; }
    bool isProjected() const { return !_isGeographic; }
    bool isSphericalMercator() const { return isEquivalentTo(sphericalMercator()); }
    bool isEquivalentTo(const SpatialReference* other) const { return other && other->_family == _family; }

    const osg::EllipsoidModel* getEllipsoid() const { return _ellipsoid; }

    /// False, with `out` untouched, when the point has no place in the other system.
    bool transform(const osg::Vec3d& point, const SpatialReference* to, osg::Vec3d& out) const;
    /// Converts many points in place, at a far lower cost each. Those that fail get an infinite x and y,
    /// and make the result false.
    bool transform(std::vector<osg::Vec3d>& points, const SpatialReference* to) const;
    /// Replaces a rectangle (z is ignored) by the one that holds it in the other system. Across the
    /// antimeridian, a geographic one's xMax exceeds 180.
    bool transformBounds(osg::BoundingBoxd& bounds, const SpatialReference* to) const;

    /// These three return false for a point that is not finite, or whose latitude is beyond a pole.
    bool transformToWorld(const osg::Vec3d& point, osg::Vec3d& world) const;
    bool transformFromWorld(const osg::Vec3d& world, osg::Vec3d& point) const;
    /// The frame at a point, with x east, y north and z up.
    bool createLocalToWorld(const osg::Vec3d& point, osg::Matrixd& localToWorld) const;

protected:
    ~SpatialReference() override;

private:
    struct Geodesy;
    class Catalogue;

    SpatialReference(std::string definition, std::unique_ptr<Geodesy> geodesy);

    /// What GDAL's TransformBounds makes of the rectangle, at the cost of a PROJ transformation a call.
    bool transformBoundsThroughGdal(osg::BoundingBoxd& bounds, const SpatialReference* to) const;

    std::string _definition;
    std::string _wkt;
    bool _isGeographic;
    const SpatialReference* _family; ///< The first that was made of all those equivalent to this one.
    osg::ref_ptr<osg::EllipsoidModel> _ellipsoid;
    std::unique_ptr<Geodesy> _geodesy;
};

} // namespace osgEarth
