/*
 * Reads a TMS description into a profile, the extent of the data and a folder for each level. The
 * spatial reference comes first, then either a well-known global profile or, failing that, a grid
 * worked out from the origin, the tile size and the bounds. The levels come last, because they are
 * measured against the root tiles of that profile. Missing or malformed numbers become NaN and are
 * weeded out by comparisons, which NaN fails.
 */
#include "earth/sources/TileMap.h"

#include "earth/core/StringUtils.h"
#include "earth/sources/URL.h"

#include <pugixml.hpp>

namespace osgEarth {
namespace {

/// A map opens with all the tiles of level 0.
constexpr double kMaxRootTiles = 1024;
// Absorbs rounding in the file's numbers: 4.0000001 columns count as 4, not 5.
constexpr double kTolerance = 1e-6;

/// Not a number when it is missing or malformed.
double number(const pugi::xml_node& element, const char* attribute)
{
    return parse<double>(element.attribute(attribute).value()).value_or(NAN);
}

const SpatialReference* readSRS(const pugi::xml_node& map)
{
    const std::string name = trim(map.child_value("SRS"));
    // Both are older names for spherical Mercator, so they are mapped to it without a lookup.
    const bool isOldMercatorCode = name == "EPSG:900913" || name == "OSGEO:41001";
    return isOldMercatorCode ? SpatialReference::sphericalMercator() : SpatialReference::get(name);
}

/// Null when the tiles have a grid of their own.
const Profile* readGlobalProfile(const pugi::xml_node& map, const SpatialReference& srs)
{
    const std::string name = map.child("TileSets").attribute("profile").value();
    // Comparing the ending accepts both "global-mercator" and "mercator". The SRS has to agree as
    // well, or the set is treated as having its own grid.
    if (endsWith(name, "mercator") && srs.isSphericalMercator())
        return Profile::sphericalMercator();
    return endsWith(name, "geodetic") && srs.isGeographic() ? Profile::globalGeodetic() : nullptr;
}

GeoExtent readBounds(const pugi::xml_node& map, const SpatialReference* srs)
{
    const pugi::xml_node box = map.child("BoundingBox");
    return {srs, number(box, "minx"), number(box, "miny"), number(box, "maxx"), number(box, "maxy")};
}

/// GDAL states the bounds of Mercator tiles in degrees.
GeoExtent readGlobalBounds(const pugi::xml_node& map, const Profile& profile)
{
    const GeoExtent degrees = readBounds(map, SpatialReference::wgs84());
    // Without a usable box, the set is taken to cover the whole profile.
    if (!degrees.isValid())
        return profile.getExtent();
    // Numbers that fit degrees are taken as degrees. A maxx of 20037508 does not, so that box is
    // read again in the units of the profile.
    const bool fitsDegrees = std::max(-degrees.xMin(), degrees.xMax()) <= 360.0 &&
                             std::max(-degrees.yMin(), degrees.yMax()) <= 90.0 + kTolerance;
    return profile.clampAndTransformExtent(fitsDegrees ? degrees : readBounds(map, profile.getSRS()));
}

/// The tiles of the coarsest set that lie between the origin, in the south-west, and the far side of the
/// data.
osg::ref_ptr<const Profile> readLocalProfile(const pugi::xml_node& map, const GeoExtent& data)
{
    double unitsPerPixel = 0.0;
    for (const pugi::xml_node set : map.child("TileSets").children("TileSet"))
        unitsPerPixel = std::max(unitsPerPixel, number(set, "units-per-pixel"));

    const double tileWidth = number(map.child("TileFormat"), "width") * unitsPerPixel;
    const double tileHeight = number(map.child("TileFormat"), "height") * unitsPerPixel;
    const double west = number(map.child("Origin"), "x"), south = number(map.child("Origin"), "y");
    // With 256 pixels of 10 units, a tile is 2560 wide; data that ends 6000 east of the origin
    // takes 2.34 tiles, hence 3 columns.
    const double columns = std::ceil((data.xMax() - west) / tileWidth - kTolerance);
    const double rows = std::ceil((data.yMax() - south) / tileHeight - kTolerance);
    // Stated as what must hold and then negated, so that NaN is refused too. The limit on the
    // product also keeps the casts below within range.
    if (!data.isValid() || !(columns >= 1.0 && rows >= 1.0 && columns * rows <= kMaxRootTiles))
        return nullptr;

    // Made of whole tiles from the origin, so it may reach beyond the data to the north and east.
    const GeoExtent grid(data.getSRS(), west, south, west + columns * tileWidth, south + rows * tileHeight);
    return Profile::create(grid, unsigned(columns), unsigned(rows));
}

/// A set's level follows from its resolution, as writers disagree on what its "order" counts from.
std::map<unsigned, std::string> readFolders(const pugi::xml_node& map, const Profile& profile,
                                            const std::string& location)
{
    double rootWidth = 0.0, rootHeight = 0.0;
    profile.getTileDimensions(0, rootWidth, rootHeight);

    std::map<unsigned, std::string> folders;
    for (const pugi::xml_node set : map.child("TileSets").children("TileSet")) {
        const double tileWidth = number(map.child("TileFormat"), "width") * number(set, "units-per-pixel");
        // With root tiles 2560 wide, 256 pixels of 2.5 units make a tile 640 wide, a quarter,
        // which is level 2. Rounding allows for resolutions that were written with few digits.
        const double level = std::round(std::log2(rootWidth / tileWidth));
        const std::string folder = URL::resolve(location, set.attribute("href").value());
        // A NaN level fails here, as does a set coarser than the root tiles, whose level is
        // negative. Of two sets with the same level, the later one wins.
        if (level >= 0.0 && level <= profile.getMaxLOD() && !folder.empty())
            folders[unsigned(level)] = folder;
    }
    return folders;
}

} // namespace

std::string TileMap::read(const std::string& xml, const std::string& location)
{
    pugi::xml_document document;
    if (const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size()); !parsed)
        return std::string("its XML is malformed: ") + parsed.description();
    const pugi::xml_node map = document.child("TileMap");
    if (!map)
        return "it has no TileMap element";
    const SpatialReference* srs = readSRS(map);
    if (!srs)
        return "its SRS is unknown";

    profile = readGlobalProfile(map, *srs);
    // A local grid is worked out from these bounds, so they have to be read before it.
    dataExtent = profile ? readGlobalBounds(map, *profile) : readBounds(map, srs);
    if (!profile)
        profile = readLocalProfile(map, dataExtent);
    if (!profile || !dataExtent.isValid())
        return "its BoundingBox, Origin and TileFormat describe no grid of tiles";

    fileExtension = map.child("TileFormat").attribute("extension").value();
    folders = readFolders(map, *profile, location);
    return folders.empty() ? "it has no usable TileSet" : "";
}

} // namespace osgEarth
