/*
 * Converts a map's options between typed fields and the Config that they are read from and saved
 * to. The constructor and mergeConfig() both fill the fields through read(), each after the base
 * class has had its turn; getConfig() goes the other way.
 */
#include "earth/map/MapOptions.h"

namespace osgEarth {
namespace {

const Config::Names<ElevationInterpolation> kInterpolations = {{"average", INTERP_AVERAGE},
                                                               {"nearest", INTERP_NEAREST},
                                                               {"bilinear", INTERP_BILINEAR},
                                                               {"triangulate", INTERP_TRIANGULATE}};

// The profile is written out by its spatial reference and its four bounds.
Config toConfig(const Profile& profile)
{
    const GeoExtent& extent = profile.getExtent();
    Config config("profile");
    config.set("srs", profile.getSRS()->getDefinition());
    config.set("xmin", extent.xMin());
    config.set("ymin", extent.yMin());
    config.set("xmax", extent.xMax());
    config.set("ymax", extent.yMax());
    return config;
}

} // namespace

MapOptions::MapOptions(const ConfigOptions& options) : ConfigOptions(options)
{
    read(source());
}

Config MapOptions::getConfig() const
{
    Config config = ConfigOptions::getConfig();
    // The base's copy may hold older values of these keys. They are dropped first, so a "profile"
    // from which no Profile could be made is not written back.
    for (const char* key : {"name", "elevation_interpolation", "profile"})
        config.remove(key);
    config.set("name", name());
    config.set("elevation_interpolation", elevationInterpolation(), kInterpolations);
    // The option holds a ref_ptr: the arrow tests that pointer, and the two stars reach the
    // Profile behind it.
    if (profile()->valid())
        config.set(toConfig(**profile()));
    return config;
}

void MapOptions::mergeConfig(const Config& config)
{
    ConfigOptions::mergeConfig(config);
    read(config);
}

void MapOptions::read(const Config& config)
{
    config.get("name", name());
    config.get("elevation_interpolation", elevationInterpolation(), kInterpolations);
    // When no profile can be made from the element, the one set earlier stays.
    if (config.hasChild("profile"))
        if (osg::ref_ptr<const Profile> named = Profile::create(config.child("profile")))
            profile() = named;
}

} // namespace osgEarth
