#pragma once

#include "earth/core/ConfigOptions.h"
#include "earth/geo/HeightFieldUtils.h"
#include "earth/geo/Profile.h"

namespace osgEarth {

class MapOptions : public ConfigOptions
{
public:
    MapOptions(const ConfigOptions& options = {});

    OSGEARTH_OPTION(std::string, name, );
    OSGEARTH_OPTION(ElevationInterpolation, elevationInterpolation, INTERP_BILINEAR);
    /// A projected profile makes the map flat. Unset, the map is a globe.
    OSGEARTH_OPTION(osg::ref_ptr<const Profile>, profile, );

    Config getConfig() const override;

protected:
    void mergeConfig(const Config& config) override;

private:
    void read(const Config& config);
};

} // namespace osgEarth
