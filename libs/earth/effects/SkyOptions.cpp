#include "earth/effects/SkyOptions.h"

namespace osgEarth::Util {
namespace {

constexpr double kHoursPerDay = 24.0;
constexpr double kMaxExposure = 1000.0;

/// Writes the option, or drops the key while it is unset: a text that could not be read is not passed on to
/// the sky that these options make, which would read it, and warn about it, again.
template <typename T>
void pass(Config& config, const std::string& key, const optional<T>& option)
{
    if (option.isSet())
        config.set(key, option);
    else
        config.remove(key);
}

} // namespace

SkyOptions::SkyOptions(const ConfigOptions& options) : DriverConfigOptions(options)
{
    read(source());
}

Config SkyOptions::getConfig() const
{
    Config config = DriverConfigOptions::getConfig();
    pass(config, "hours", _hours);
    pass(config, "ambient", _ambient);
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
    pass(config, "atmospheric_lighting", _atmosphericLighting);
    pass(config, "exposure", _exposure);
    pass(config, "star_file", _starFile);
    pass(config, "allow_wireframe", _allowWireframe);
}

} // namespace osgEarth::Util
