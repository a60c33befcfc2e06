#pragma once

#include "earth/core/ProgressCallback.h"

#include <osg/Timer>

/// What OSGEARTH_MP_PROFILE has the engine log about its tile loads. Any thread.
namespace osgEarth::Drivers::KQTerrainEngine::TileLoadProfile {

enum Level : unsigned
{
    OFF = 0,
    EACH_TILE = 1,
    AVERAGES = 2
};

unsigned levelFromEnvironment();

/// Logs every figure of one load, the times with their share of the whole.
void logStatistics(const std::string& tileName, ProgressCallback::Stats& stats, double seconds);

/// Logs the mean time of the latest 64, 256 and 1024 loads of the process, this one included.
void logAverages(double seconds);

/// Runs a step of a load, and adds the seconds that it took to a figure of the load, if it keeps any.
template <typename Step>
void timeStep(ProgressCallback* progress, const char* figure, Step step)
{
    const osg::ElapsedTime timer;
    step();
    if (progress)
        progress->stats().add(figure, timer.elapsedTime());
}

} // namespace osgEarth::Drivers::KQTerrainEngine::TileLoadProfile
