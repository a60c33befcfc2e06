#pragma once

#include "earth/core/ConfigOptions.h"

namespace osgEarth::Util {

/// The keys that every sky has.
class SkyOptions : public DriverConfigOptions
{
public:
    SkyOptions(const ConfigOptions& options = {});

    /// The time of day in UTC, on the day of an equinox. While it is unset, the sky follows the clock.
    OSGEARTH_OPTION(float, hours, 0.0f);
    /// How bright, from 0 to 1, the night side is.
    OSGEARTH_OPTION(float, ambient, 0.3f);

    Config getConfig() const override;

protected:
    void mergeConfig(const Config& config) override;

private:
    void read(const Config& config);
};

/// The further keys of the extension "sky_simple", for the options classes that carry them.
class SimpleSkySettings
{
public:
    static constexpr float kNeutralExposure = 3.8f;

    /// Whether the air hazes the ground and reddens the sunlight. The sky itself is drawn either way.
    OSGEARTH_OPTION(bool, atmosphericLighting, true);
    /// Scales the light of the sky and the ground. At its default, imagery at noon keeps its own brightness.
    OSGEARTH_OPTION(float, exposure, kNeutralExposure);
    /// See readStars(). While it is unset, the stars are made up.
    OSGEARTH_OPTION(std::string, starFile, );
    /// Whether the sky is drawn in lines when the scene is.
    OSGEARTH_OPTION(bool, allowWireframe, false);

    void readSettings(const Config& config);
    /// Writes only those that are set, and drops the texts of the others.
    void writeSettings(Config& config) const;
};

} // namespace osgEarth::Util
