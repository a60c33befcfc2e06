#pragma once

#include "earth/effects/SkyOptions.h"

namespace osgEarth::SimpleSky {

/// All the keys of a sky, for the driver "simple".
class SimpleSkyOptions : public Util::SkyOptions, public Util::SimpleSkySettings
{
public:
    SimpleSkyOptions(const ConfigOptions& options = {});

    Config getConfig() const override;

protected:
    void mergeConfig(const Config& config) override;
};

} // namespace osgEarth::SimpleSky
