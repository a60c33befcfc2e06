/*
 * Picks a tile source by the layer's driver name, passes it the layer's settings, and returns it
 * only if a url was given too.
 */
#include "earth/sources/Drivers.h"

#include "earth/sources/GDALTileSource.h"
#include "earth/sources/TMSTileSource.h"
#include "earth/sources/XYZTileSource.h"

namespace osgEarth {

osg::ref_ptr<TileSource> createTileSource(const DriverConfigOptions& options, std::string& problem)
{
    const Config config = options.getConfig();
    const std::string& driver = options.getDriver();
    const std::string location = config.path("url");
    // A missing or unreadable value counts as false.
    const bool isCoverage = parseBool(config.value("coverage")).value_or(false);

    osg::ref_ptr<TileSource> source;
    osg::ref_ptr<TileSetSource> tileSet;
    if (driver == "gdal")
        source = new GDALTileSource(location, isCoverage ? Resampling::NEAREST : Resampling::BILINEAR);
    else if (driver == "xyz")
        source = tileSet = new XYZTileSource(location, config.child("profile"));
    else if (driver == "tms")
        source = tileSet = new TMSTileSource(location);
    // Stays null for "gdal", which gets no layer name.
    if (tileSet)
        tileSet->setLayerName(config.value("name"));

    // The driver is judged first, so an unknown one is reported even when the url is missing as
    // well.
    if (source && !config.value("url").empty())
        return source;
    problem = source ? "it has no url" : "its driver \"" + driver + "\" is unknown";
    return nullptr;
}

} // namespace osgEarth
