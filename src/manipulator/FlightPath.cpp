#include "manipulator/FlightPath.h"

#include "manipulator/CameraGeometry.h"

#include <algorithm>
#include <optional>

namespace osgEarth::Util::FlightPath {
namespace {

using namespace CameraGeometry;

double heightAboveFocalPoint(const Viewpoint& viewpoint)
{
    return viewpoint.range()->as(Units::METERS) * std::sin(-viewpoint.pitch()->as(Units::RADIANS));
}

/// The sine of the angle between two directions below which they are one, or opposite.
constexpr double kParallel = 1e-9;

/// The axis about which the course over the globe turns, from one direction from the earth's centre to the
/// other. None where they are one.
std::optional<osg::Vec3d> courseAxis(const osg::Vec3d& from, const osg::Vec3d& to)
{
    const osg::Vec3d normal = unit(from) ^ unit(to);
    if (normal.length() > kParallel)
        return unit(normal);
    if (from * to > 0.0)
        return std::nullopt;
    // Any course leads to the antipode. One that sets off eastwards keeps clear of the poles.
    return lookingDown(from) * kUnitY;
}

/// The direction after part of a turn of more than a right angle. The chord between such points runs so near
/// the earth's centre that its shadow on the surface would leap.
osg::Vec3d alongGreatCircle(const osg::Vec3d& from, const osg::Vec3d& to, double progress)
{
    const double angle = std::atan2((from ^ to).length(), from * to);
    return osg::Quat(angle * progress, *courseAxis(from, to)) * from;
}

/// The direction in which the focal point moves where it passes a point of its course. None where it stays.
std::optional<osg::Vec3d> courseAt(const osg::Vec3d& from, const osg::Vec3d& to, const osg::Vec3d& point,
                                   bool onGlobe)
{
    if (onGlobe) {
        const auto axis = courseAxis(from, to);
        return axis ? std::optional(*axis ^ point) : std::nullopt;
    }
    return to != from ? std::optional(to - from) : std::nullopt;
}

/// Radians clockwise from the frame's north, of a direction seen from above.
double azimuthIn(const osg::Matrixd& eastNorthUp, const osg::Vec3d& direction)
{
    return std::atan2(direction * axisOf(eastNorthUp, 0), direction * axisOf(eastNorthUp, 1));
}

} // namespace

double easedProgress(double shareOfTime)
{
    return shareOfTime * shareOfTime * (3.0 - 2.0 * shareOfTime);
}

osg::Vec3d overGlobe(const osg::Vec3d& from, const osg::Vec3d& to, double progress)
{
    if (progress >= 1.0)
        return to;
    const osg::Vec3d direction =
        from * to >= 0.0 ? unit(blend(from, to, progress)) : alongGreatCircle(unit(from), unit(to), progress);
    return direction * blend(from.length(), to.length(), progress);
}

double headingOnTheWay(const End& start, const End& end, const osg::Matrixd& here, double progress,
                       bool onGlobe)
{
    const osg::Vec3d from = start.frame.getTrans(), to = end.frame.getTrans();
    const osg::Vec3d northAtStart = axisOf(start.frame, 1);
    const auto reference = [&](const osg::Matrixd& frame) {
        return azimuthIn(frame, courseAt(from, to, frame.getTrans(), onGlobe).value_or(northAtStart));
    };
    const double startAgainstReference = start.heading - reference(start.frame);
    const double endAgainstReference = end.heading - reference(end.frame);
    return reference(here) + startAgainstReference +
           wrapAngle(endAgainstReference - startAgainstReference) * progress;
}

double arcHeight(const Viewpoint& from, const Viewpoint& to, double metresTravelled)
{
    return std::max(metresTravelled - std::abs(heightAboveFocalPoint(to) - heightAboveFocalPoint(from)), 0.0);
}

double automaticDuration(double earthRadiiTravelled, double shortest, double longest)
{
    // The bias gives short hops more than their share of the time.
    constexpr double kBias = 4.5;
    const double rest = 1.0 - std::clamp(earthRadiiTravelled, 0.0, 1.0);
    return blend(shortest, longest, 1.0 - rest / (rest + kBias - kBias * rest));
}

} // namespace osgEarth::Util::FlightPath
