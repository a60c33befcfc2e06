/*
 * Reads the sky settings on construction and on each merge, and in getConfig writes them on top of
 * what the base class has put there.
 */
#include "globeview/sky/SimpleSkyOptions.h"

namespace osgEarth::SimpleSky {

SimpleSkyOptions::SimpleSkyOptions(const ConfigOptions& options) : SkyOptions(options)
{
    setDriver("simple");
    readSettings(source());
}

Config SimpleSkyOptions::getConfig() const
{
    Config config = SkyOptions::getConfig();
    writeSettings(config);
    return config;
}

void SimpleSkyOptions::mergeConfig(const Config& config)
{
    SkyOptions::mergeConfig(config);
    readSettings(config);
}

} // namespace osgEarth::SimpleSky
