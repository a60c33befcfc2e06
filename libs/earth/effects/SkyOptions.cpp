#include "earth/effects/SkyOptions.h"

namespace osgEarth::Util {
namespace {

constexpr double kHoursPerDay = 24.0;
constexpr double kMaxExposure = 1000.0;

} // namespace

SkyOptions::SkyOptions(const ConfigOptions& options) : DriverConfigOptions(options)
{
    read(source());
}

Config SkyOptions::getConfig() const
{
    Config config = DriverConfigOptions::getConfig();
    config.set("hours", _hours);
    config.set("ambient", _ambient);
    return config;
}

void SkyOptions::mergeConfig(const Config& config)
{
    DriverConfigOptions::mergeConfig(config);
    read(config);
}

void SkyOptions::read(const Config& config)
{
    config.get("hours", _hours, 0.0, kHoursPerDay);
    config.get("ambient", _ambient, 0.0, 1.0);
}

void SimpleSkySettings::readSettings(const Config& config)
{
    config.get("atmospheric_lighting", _atmosphericLighting);
    config.get("exposure", _exposure, 0.0, kMaxExposure);
    config.get("star_file", _starFile);
    config.get("allow_wireframe", _allowWireframe);
}

void SimpleSkySettings::writeSettings(Config& config) const
{
    config.set("atmospheric_lighting", _atmosphericLighting);
    config.set("exposure", _exposure);
    config.set("star_file", _starFile);
    config.set("allow_wireframe", _allowWireframe);
}

} // namespace osgEarth::Util
