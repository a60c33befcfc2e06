#pragma once

#include "earth/geo/Viewpoint.h"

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

/// The metres by which the range grows in mid-flight: as far as the focal point travels, less what the eye
/// climbs or sinks anyway.
double arcHeight(const Viewpoint& from, const Viewpoint& to, double metresTravelled);

/// From the shortest duration, for no travel, to the longest, for an earth radius or more.
double automaticDuration(double earthRadiiTravelled, double shortest, double longest);

} // namespace osgEarth::Util::FlightPath
