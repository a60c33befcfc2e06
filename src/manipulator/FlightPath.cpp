#include "manipulator/FlightPath.h"

#include "manipulator/CameraGeometry.h"

#include <algorithm>

namespace osgEarth::Util::FlightPath {
namespace {

using namespace CameraGeometry;

double heightAboveFocalPoint(const Viewpoint& viewpoint)
{
    return viewpoint.range()->as(Units::METERS) * std::sin(-viewpoint.pitch()->as(Units::RADIANS));
}

/// The direction after part of a turn of more than a right angle. The chord between such points runs so near
/// the earth's centre that its shadow on the surface would leap.
osg::Vec3d alongGreatCircle(const osg::Vec3d& from, const osg::Vec3d& to, double progress)
{
    constexpr double kAntipodal = 1e-9;
    const osg::Vec3d normal = from ^ to;
    const double angle = std::atan2(normal.length(), from * to);
    // Any course leads to the antipode. One that sets off eastwards keeps clear of the poles.
    const osg::Vec3d axis = normal.length() > kAntipodal ? unit(normal) : lookingDown(from) * kUnitY;
    return osg::Quat(angle * progress, axis) * from;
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
