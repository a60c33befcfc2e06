#pragma once

#include "earth/geo/Viewpoint.h"

#include <osg/Matrixd>

/// The course and the pace of a flight between two viewpoints. Progress runs from 0 to 1.
namespace osgEarth::Util::FlightPath {

/// Exact at both ends.
template <typename T>
T blend(const T& from, const T& to, double progress)
{
    return from * (1.0 - progress) + to * progress;
}

/// The progress after a share of the flight's time: it starts and ends gently.
double easedProgress(double shareOfTime);

/// A point between two in earth-centred coordinates, on a course that follows the earth's curve.
osg::Vec3d overGlobe(const osg::Vec3d& from, const osg::Vec3d& to, double progress);

/// One end of a flight: the east-north-up frame at its focal point, and the camera's heading in it (radians).
struct End
{
    osg::Matrixd frame;
    double heading;
};

/// The camera's heading at a point on the way, in the frame given there. It turns against a direction that
/// does not itself turn about the vertical as the camera goes: the course, or, where the focal point stays,
/// the north where it starts. A heading blended in the local frame would spin with that frame wherever the
/// course passes near a pole, and turn at once where north at a pole changes meridian.
double headingOnTheWay(const End& start, const End& end, const osg::Matrixd& here, double progress,
                       bool onGlobe);

/// The metres by which the range grows in mid-flight: as far as the focal point travels, less what the eye
/// climbs or sinks anyway.
double arcHeight(const Viewpoint& from, const Viewpoint& to, double metresTravelled);

/// From the shortest duration, for no travel, to the longest, for an earth radius or more.
double automaticDuration(double earthRadiiTravelled, double shortest, double longest);

} // namespace osgEarth::Util::FlightPath
