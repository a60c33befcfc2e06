#pragma once

#include "earth/geo/GeoExtent.h"

#include <osg/Image>
#include <osg/Shape>

#include <array>
#include <cfloat>
#include <optional>

namespace osgEarth {

/// Marks a sample for which a source has no height.
constexpr float NO_DATA_VALUE = -FLT_MAX;

enum ElevationInterpolation
{
    INTERP_AVERAGE, ///< The surrounding samples, weighted by their nearness.
    INTERP_NEAREST,
    INTERP_BILINEAR,
    INTERP_TRIANGULATE ///< On two triangles per cell, which meet between its south-west and north-east
                       ///< corners.
};

/// A tile's height field and those of the eight tiles around it. Offset (1, 0) is east and (0, 1) is south.
class HeightFieldNeighborhood
{
public:
    osg::HeightField* getNeighbor(int x, int y) const { return _fields[indexOf(x, y)]; }
    void setNeighbor(int x, int y, osg::HeightField* field) { _fields[indexOf(x, y)] = field; }

private:
    static std::size_t indexOf(int x, int y) { return std::size_t(y + 1) * 3 + std::size_t(x + 1); }

    std::array<osg::ref_ptr<osg::HeightField>, 9> _fields;
};

/// A height field's outer samples lie on the edge of its extent, and its row 0 is the south edge.
/// Its origin and intervals are in the extent's units, and its heights in metres above the ellipsoid.
namespace HeightFieldUtils {

/// A field of zeros, of at least 2 x 2 samples.
osg::ref_ptr<osg::HeightField> createReferenceHeightField(const GeoExtent& extent, unsigned columns,
                                                          unsigned rows);

/// A field with as many samples as `field`, over a part of its extent.
osg::ref_ptr<osg::HeightField> createSubSample(const osg::HeightField* field, const GeoExtent& extent,
                                               const GeoExtent& part, ElevationInterpolation interpolation);

/// x and y are clamped to 0..1. Samples without data are left out, and NO_DATA_VALUE comes back when the
/// nearest one has none.
float getHeightAtNormalizedLocation(const osg::HeightField* field, double x, double y,
                                    ElevationInterpolation interpolation);

/// Beyond 0..1 it reads the neighbour on that side; false when that one is missing.
bool getHeightAtNormalizedLocation(const HeightFieldNeighborhood& fields, double x, double y, float& height,
                                   ElevationInterpolation interpolation);

/// An RGBA texel for each sample of the centre field: its normal (x east, y north, z up), scaled into 0..1.
/// Null when there is no centre field.
osg::ref_ptr<osg::Image> convertToNormalMap(const HeightFieldNeighborhood& fields,
                                            const SpatialReference* srs);

/// The cone from inside which all of a tile of a globe is beyond the horizon, in the globe's own frame and
/// in metres. A paged tile tests it in its own traversal, which costs less than a cull callback.
struct ClusterCullingCone
{
    /// Whether an eye at that point sees none of the tile: it is in the cone, further than `reach` from the
    /// apex. It compares squares, which saves a square root for each tile of each frame; the cone is never
    /// wider than a half space, so its cosine is not negative.
    bool hides(const osg::Vec3d& eye) const
    {
        const osg::Vec3d fromApex = eye - apex;
        const double squaredDistance = fromApex.length2(), along = fromApex * axis;
        return squaredDistance >= reach * reach && along > 0.0 &&
               along * along > cosineOfHalfAngle * cosineOfHalfAngle * squaredDistance;
    }

    osg::Vec3d apex, axis; ///< The axis is of unit length.
    double cosineOfHalfAngle = 1.0;
    double reach = 0.0;
};

/// Empty when the tile is so large that some of it can always be seen.
std::optional<ClusterCullingCone> createClusterCullingCone(const osg::HeightField* field,
                                                           const osg::EllipsoidModel* ellipsoid,
                                                           float verticalScale);

} // namespace HeightFieldUtils

struct ImageToHeightFieldConverter
{
    /// A luminance image with one 32-bit float for each sample.
    static osg::ref_ptr<osg::Image> convert(const osg::HeightField* field);
};

} // namespace osgEarth
