/*
 * Samples, resamples and analyses height fields laid out as regular grids. A normalized position
 * becomes a pair of neighbouring columns and rows, whose corner heights are blended by weight. The
 * lookup over a neighbourhood first picks the tile that holds the position and then samples it,
 * and the normal map uses that lookup for slopes across tile edges. The culling cone needs only
 * the field's outline and its highest sample.
 */
#include "earth/geo/HeightFieldUtils.h"

#include <osg/Texture>

#include <algorithm>

namespace osgEarth {
namespace {

/// Where a position falls between two neighbouring samples of a row or a column.
struct Span
{
    Span(double unit, unsigned samples)
    {
        // The comparison sends NaN to 0 as well as negative positions. With 5 samples, 0.3 gives
        // position 1.2: low 1, high 2, fraction 0.2. At 1.0 both indices are 4, because the upper
        // one is held at the last sample.
        const double position = (unit > 0.0 ? std::min(unit, 1.0) : 0.0) * (samples - 1);
        low = unsigned(position);
        high = std::min(low + 1, samples - 1);
        fraction = position - low;
    }

    unsigned nearest() const { return fraction < 0.5 ? low : high; }

    unsigned low, high;
    double fraction;
};

/// Of a cell's corners: south-west, south-east, north-west, north-east.
std::array<double, 4> cornerWeights(double east, double north, ElevationInterpolation interpolation)
{
    // INTERP_AVERAGE and INTERP_BILINEAR share these weights. In each case the four add up to 1.
    if (interpolation != INTERP_TRIANGULATE)
        return {(1 - east) * (1 - north), east * (1 - north), (1 - east) * north, east * north};
    // Below the diagonal, the north-west corner has no part. For east 0.75 and north 0.25 the
    // weights are 0.25, 0.5, 0 and 0.25.
    if (east > north)
        return {1 - east, east - north, 0.0, north};
    return {1 - north, 0.0, north - east, east};
}

/// The rise per sample through a sample of the centre field, along (1, 0) or (0, 1). At an edge without a
/// neighbour, it comes from the inner side alone.
double riseThrough(const HeightFieldNeighborhood& fields, int column, int row, int east, int north)
{
    const osg::HeightField& centre = *fields.getNeighbor(0, 0);
    const int lastColumn = int(centre.getNumColumns()) - 1, lastRow = int(centre.getNumRows()) - 1;
    // Counts the sides that have a height of their own: 2 inside the field, 1 at an edge without a
    // neighbour. A missing side falls back to the sample itself and adds no step.
    int steps = 0;
    const auto heightAt = [&](int c, int r) {
        float height = centre.getHeight(column, row);
        if (c >= 0 && c <= lastColumn && r >= 0 && r <= lastRow) {
            height = centre.getHeight(c, r);
            ++steps;
        } else {
            // Adjoining tiles share their edge samples, so one step outside is the neighbour's
            // second column. With 17 columns, column -1 becomes -1/16, which is 15/16 of the
            // western tile, its column 15.
            steps += HeightFieldUtils::getHeightAtNormalizedLocation(
                fields, double(c) / lastColumn, double(r) / lastRow, height, INTERP_BILINEAR);
        }
        return double(height);
    };
    // Kept apart from the division, because both calls must have counted their steps before
    // `steps` is read.
    const double rise = heightAt(column + east, row + north) - heightAt(column - east, row - north);
    return rise / std::max(steps, 1);
}

/// The metres from one sample of a row to the next, and to the next row.
osg::Vec2d sampleSpacing(const osg::HeightField& field, unsigned row, const SpatialReference& srs)
{
    const osg::Vec2d interval(field.getXInterval(), field.getYInterval());
    if (!srs.isGeographic())
        return interval;

    // At a pole the samples of a row coincide, so those half a row away stand in for them.
    const double latitude =
        std::min(std::abs(field.getOrigin().y() + row * interval.y()), 90.0 - interval.y() / 2.0);
    const double metresPerDegree = osg::DegreesToRadians(srs.getEllipsoid()->getRadiusEquator());
    // At 60 degrees the cosine is 0.5, so columns are half as far apart as rows with the same
    // interval.
    return osg::Vec2d(interval.x() * std::cos(osg::DegreesToRadians(latitude)), interval.y()) *
           metresPerDegree;
}

unsigned char toByte(double signedUnit)
{
    // Maps -1 to 0, 0 to 128 and 1 to 255.
    return static_cast<unsigned char>(std::lround((signedUnit + 1.0) * 127.5));
}

/// The point of the ellipsoid under a position of a geographic field.
osg::Vec3d surfacePoint(const osg::HeightField& field, double x, double y,
                        const osg::EllipsoidModel& ellipsoid)
{
    const double longitude = field.getOrigin().x() + x * field.getXInterval() * (field.getNumColumns() - 1);
    const double latitude = field.getOrigin().y() + y * field.getYInterval() * (field.getNumRows() - 1);
    osg::Vec3d point;
    ellipsoid.convertLatLongHeightToXYZ(osg::DegreesToRadians(latitude), osg::DegreesToRadians(longitude),
                                        0.0, point.x(), point.y(), point.z());
    return point;
}

} // namespace

namespace HeightFieldUtils {

osg::ref_ptr<osg::HeightField> createReferenceHeightField(const GeoExtent& extent, unsigned columns,
                                                          unsigned rows)
{
    // With fewer than two samples a side, the intervals below would divide by zero.
    columns = std::max(columns, 2u);
    rows = std::max(rows, 2u);
    osg::ref_ptr<osg::HeightField> field = new osg::HeightField;
    field->allocate(columns, rows);
    field->setOrigin(osg::Vec3d(extent.xMin(), extent.yMin(), 0.0));
    field->setXInterval(float(extent.width() / (columns - 1)));
    field->setYInterval(float(extent.height() / (rows - 1)));
    return field;
}

osg::ref_ptr<osg::HeightField> createSubSample(const osg::HeightField* field, const GeoExtent& extent,
                                               const GeoExtent& part, ElevationInterpolation interpolation)
{
    osg::ref_ptr<osg::HeightField> sample =
        createReferenceHeightField(part, field->getNumColumns(), field->getNumRows());
    const unsigned lastColumn = sample->getNumColumns() - 1, lastRow = sample->getNumRows() - 1;
    for (unsigned row = 0; row <= lastRow; ++row) {
        // Positions are relative to the whole extent. If the part is the northern half, they run
        // from 0.5 to 1.
        const double y = (part.yMin() - extent.yMin() + part.height() * row / lastRow) / extent.height();
        for (unsigned column = 0; column <= lastColumn; ++column) {
            const double x =
                (part.xMin() - extent.xMin() + part.width() * column / lastColumn) / extent.width();
            sample->setHeight(column, row, getHeightAtNormalizedLocation(field, x, y, interpolation));
        }
    }
    return sample;
}

float getHeightAtNormalizedLocation(const osg::HeightField* field, double x, double y,
                                    ElevationInterpolation interpolation)
{
    const Span column(x, field->getNumColumns()), row(y, field->getNumRows());
    const float nearest = field->getHeight(column.nearest(), row.nearest());
    // The nearest sample alone decides whether there is a height, so a hole reaches half a cell
    // around each sample without data.
    if (interpolation == INTERP_NEAREST || nearest == NO_DATA_VALUE)
        return nearest;

    // In the same order as the corner weights.
    const float corners[] = {field->getHeight(column.low, row.low), field->getHeight(column.high, row.low),
                             field->getHeight(column.low, row.high), field->getHeight(column.high, row.high)};
    const std::array<double, 4> weights = cornerWeights(column.fraction, row.fraction, interpolation);
    double sum = 0.0, weight = 0.0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (corners[i] != NO_DATA_VALUE) {
            sum += corners[i] * weights[i];
            weight += weights[i];
        }
    }
    // Dividing by the weight that is left keeps missing corners from pulling the height down. With
    // 100 at weight 0.75 and no data at 0.25, the result is 75 / 0.75 = 100.
    return weight > 0.0 ? float(sum / weight) : nearest;
}

bool getHeightAtNormalizedLocation(const HeightFieldNeighborhood& fields, double x, double y, float& height,
                                   ElevationInterpolation interpolation)
{
    const auto sideOf = [](double unit) { return unit < 0.0 ? -1 : unit > 1.0 ? 1 : 0; };
    const int east = sideOf(x), north = sideOf(y);
    // The row offset is negated because y grows northwards here, while the neighbourhood counts
    // southwards.
    const osg::HeightField* field = fields.getNeighbor(east, -north);
    if (!field)
        return false;
    // An x of 1.25 becomes 0.25 of the eastern tile. Positions more than a tile away are clamped
    // to that tile's far edge.
    height = getHeightAtNormalizedLocation(field, x - east, y - north, interpolation);
    return true;
}

osg::ref_ptr<osg::Image> convertToNormalMap(const HeightFieldNeighborhood& fields,
                                            const SpatialReference* srs)
{
    const osg::HeightField* centre = fields.getNeighbor(0, 0);
    if (!centre)
        return nullptr;

    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(int(centre->getNumColumns()), int(centre->getNumRows()), 1, GL_RGBA,
                         GL_UNSIGNED_BYTE);
    for (int row = 0; row < image->t(); ++row) {
        // Latitude is constant along a row, so one spacing serves all its columns.
        const osg::Vec2d spacing = sampleSpacing(*centre, row, *srs);
        auto* texels = reinterpret_cast<osg::Vec4ub*>(image->data(0, row));
        for (int column = 0; column < image->s(); ++column) {
            // A surface that rises by a and b per metre has the normal (-a, -b, 1). A rise of 1
            // metre per metre eastwards gives (-0.707, 0, 0.707), stored as 37, 128 and 218.
            osg::Vec3d normal(-riseThrough(fields, column, row, 1, 0) / spacing.x(),
                              -riseThrough(fields, column, row, 0, 1) / spacing.y(), 1.0);
            normal.normalize();
            texels[column].set(toByte(normal.x()), toByte(normal.y()), toByte(normal.z()), 255);
        }
    }
    return image;
}

std::optional<ClusterCullingCone> createClusterCullingCone(const osg::HeightField* field,
                                                           const osg::EllipsoidModel* ellipsoid,
                                                           float verticalScale)
{
    if (!field || !ellipsoid)
        return std::nullopt;

    // The tile lies within a cap about `axis`, whose angular radius is `spread`.
    osg::Vec3d axis = surfacePoint(*field, 0.5, 0.5, *ellipsoid);
    double radius = axis.normalize(), spread = 0.0;
    for (const double x : {0.0, 0.5, 1.0}) {
        for (const double y : {0.0, 0.5, 1.0}) {
            osg::Vec3d direction = surfacePoint(*field, x, y, *ellipsoid);
            radius = std::min(radius, direction.normalize());
            // Rounding can take the product of two unit vectors just above 1, where acos would
            // give NaN.
            spread = std::max(spread, std::acos(std::min(direction * axis, 1.0)));
        }
    }

    // Only a sphere below the deepest sea floor is sure to hide anything. The slack that this leaves also
    // covers the peaks that finer tiles add.
    constexpr double kDeepestMetres = 11000.0;
    const double occluder = radius - kDeepestMetres * std::max(1.0f, std::abs(verticalScale));
    double highest = 0.0;
    for (const float height : field->getHeightList())
        highest = std::max(highest, double(height) * verticalScale);
    // The second term is how far round the sphere the highest point can see. For a flat tile on
    // the equator at scale 1 it is about 3.4 degrees, so even a tiny tile has a cone.
    const double angle = spread + std::acos(occluder / (radius + highest));
    // From a right angle on, the tangent cone has no apex above the tile. The negation also turns
    // away NaN.
    if (!(angle < M_PI_2))
        return std::nullopt;

    // All of the tile is hidden from inside the cone that touches the sphere at that angle from the axis,
    // beyond the circle where it touches.
    ClusterCullingCone cone;
    // At an angle of 30 degrees, the apex is 1.155 occluder radii from the centre, the half angle
    // is 60 degrees and the reach is 0.577 radii.
    cone.apex = axis * (occluder / std::cos(angle));
    cone.axis = -axis;
    cone.cosineOfHalfAngle = std::sin(angle);
    cone.reach = occluder * std::tan(angle);
    return cone;
}

} // namespace HeightFieldUtils

osg::ref_ptr<osg::Image> ImageToHeightFieldConverter::convert(const osg::HeightField* field)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(int(field->getNumColumns()), int(field->getNumRows()), 1, GL_LUMINANCE, GL_FLOAT);
    // A 32-bit float format keeps heights outside 0..1, which a fixed-point luminance texture
    // would clamp.
    image->setInternalTextureFormat(GL_LUMINANCE32F_ARB);
    const osg::HeightField::HeightList& heights = field->getHeightList();
    // One flat copy is enough, because rows of floats at packing 1 have no padding and both sides
    // go row by row.
    std::copy(heights.begin(), heights.end(), reinterpret_cast<float*>(image->data()));
    return image;
}

} // namespace osgEarth
