/*
 * Keeps the driver name as a typed member beside the generic Config: the constructor and
 * mergeConfig() read it out, and getConfig() writes it into a copy.
 */
#include "earth/core/ConfigOptions.h"

namespace osgEarth {

ConfigOptions& ConfigOptions::operator=(const ConfigOptions& other)
{
    if (this != &other)
        _source = other.getConfig();
    return *this;
}

DriverConfigOptions::DriverConfigOptions(const ConfigOptions& options)
    : ConfigOptions(options), _driver(source().value("driver"))
{}

Config DriverConfigOptions::getConfig() const
{
    Config config = ConfigOptions::getConfig();
    if (!_driver.empty())
        config.set("driver", _driver);
    return config;
}

void DriverConfigOptions::mergeConfig(const Config& config)
{
    ConfigOptions::mergeConfig(config);
    // A Config without the key leaves the current name as it is.
    if (config.hasChild("driver"))
        _driver = config.value("driver");
}

} // namespace osgEarth
