#pragma once

#include "earth/geo/GeoExtent.h"

#include <osgTerrain/Locator>

namespace osgEarth {

class MapInfo;
class TileKey;

/// Maps unit space, in which x and y run from 0 to 1 across an extent and z is a height, to model
/// coordinates.
///
/// Those are earth-centred metres for the type GEOCENTRIC, degrees for GEOGRAPHIC, and the map's own for
/// PROJECTED. A locator never changes, and serves any thread.
class GeoLocator : public osgTerrain::Locator
{
public:
    /// GEOCENTRIC on a globe, else PROJECTED.
    static osg::ref_ptr<GeoLocator> createForExtent(const GeoExtent& extent, const MapInfo& map);
    static osg::ref_ptr<GeoLocator> createForKey(const TileKey& key, const MapInfo& map);

    const GeoExtent& getDataExtent() const { return _dataExtent; }

    /// The GEOGRAPHIC locator of the same extent.
    osg::ref_ptr<GeoLocator> getGeographicFromGeocentric() const;

    /// Whether the two have the same unit space.
    bool isEquivalentTo(const GeoLocator& other) const { return _dataExtent == other._dataExtent; }

    osg::Vec3d unitToModel(const osg::Vec3d& unit) const;
    osg::Vec3d modelToUnit(const osg::Vec3d& model) const;

    /// Converts a point of the source's unit space into this one's, as convertLocalCoordBetween() does.
    /// Within one spatial reference that is a scale and a bias: cheap, and exact at the poles and the
    /// antimeridian.
    osg::Vec3d convertFrom(const GeoLocator& source, const osg::Vec3d& unit) const;

    /// Maps the unit space of another extent into this one's. Across spatial references, only the corners
    /// match.
    osg::Matrixd createScaleBiasMatrix(const GeoExtent& window) const;

protected:
    GeoLocator(const GeoExtent& extent, CoordinateSystemType type);
    ~GeoLocator() override = default;

private:
    GeoExtent _dataExtent;
};

/// Locates a spherical Mercator image on a globe without warping it. It is GEOGRAPHIC: model coordinates are
/// degrees. Latitudes beyond the square Mercator world land on its edge.
class MercatorLocator : public GeoLocator
{
public:
    explicit MercatorLocator(const GeoExtent& mercatorExtent);

    bool convertLocalToModel(const osg::Vec3d& local, osg::Vec3d& model) const override;
    bool convertModelToLocal(const osg::Vec3d& model, osg::Vec3d& local) const override;

protected:
    ~MercatorLocator() override = default;
};

} // namespace osgEarth
