/*
 * Builds tiling schemes and does their arithmetic: how many tiles a level has, how large they are,
 * and which part of an extent lies inside. Profiles are made through create(), which refuses an
 * extent without area before the constructor derives the deepest level and the wrap flag. Nothing
 * changes afterwards, so the whole process can share the two well-known profiles.
 */
#include "earth/geo/Profile.h"

#include "earth/core/Config.h"
#include "earth/core/Notify.h"
#include "earth/geo/TileKey.h"

#include <algorithm>
#include <cassert>

namespace osgEarth {
namespace {

constexpr double kMercatorHalfWorld = Profile::kMercatorRadius * M_PI;
constexpr unsigned kMostRootTilesInARow = 64;

/// For the profiles that live as long as the process.
const Profile* keptForever(const osg::ref_ptr<const Profile>& profile)
{
    // This extra reference is never released. Without it, the profile would be deleted along with
    // the temporary that create() returned, and the static pointer would dangle.
    profile->ref();
    return profile;
}

// For 360 by 180 degrees, the width gives 2, while the height gives 0.5, which rounds to 1. The
// upper bound keeps a thin strip from getting a huge row.
unsigned tilesToMakeSquare(double side, double otherSide)
{
    return unsigned(std::clamp(std::round(side / otherSide), 1.0, double(kMostRootTilesInARow)));
}

unsigned deepestLevel(unsigned rootTiles)
{
    constexpr std::uint64_t kMostTiles = 1u << 31;
    unsigned level = 0;
    // Shifting in 64 bits keeps the test itself from overflowing. One root tile reaches level 31,
    // two reach 30 and three reach 29, since 3 << 30 would pass 2^31.
    while (std::uint64_t(rootTiles) << (level + 1) <= kMostTiles)
        ++level;
    return level;
}

bool goesRoundTheEarth(const GeoExtent& extent)
{
    // The tolerance is relative, so it forgives rounding in degrees and metres alike.
    const auto spans = [&extent](double width) { return std::abs(extent.width() / width - 1.0) < 1e-9; };
    if (extent.getSRS()->isGeographic())
        return spans(360.0);
    return extent.getSRS()->isSphericalMercator() && spans(2.0 * kMercatorHalfWorld);
}

} // namespace

Profile::Profile(const GeoExtent& extent, unsigned tilesWide, unsigned tilesHigh)
    : _extent(extent),
      _tilesWide(tilesWide),
      _tilesHigh(tilesHigh),
      _maxLOD(deepestLevel(std::max(tilesWide, tilesHigh))),
      _wrapsAround(goesRoundTheEarth(extent))
{}

const Profile* Profile::globalGeodetic()
{
    static const Profile* const profile =
        keptForever(create({SpatialReference::wgs84(), -180, -90, 180, 90}));
    return profile;
}

const Profile* Profile::sphericalMercator()
{
    constexpr double half = kMercatorHalfWorld;
    static const Profile* const profile =
        keptForever(create({SpatialReference::sphericalMercator(), -half, -half, half, half}));
    return profile;
}

osg::ref_ptr<const Profile> Profile::create(const GeoExtent& extent, unsigned tilesWide, unsigned tilesHigh)
{
    if (!extent.isValid() || extent.width() == 0.0 || extent.height() == 0.0)
        return nullptr;
    return new Profile(extent, tilesWide ? tilesWide : tilesToMakeSquare(extent.width(), extent.height()),
                       tilesHigh ? tilesHigh : tilesToMakeSquare(extent.height(), extent.width()));
}

osg::ref_ptr<const Profile> Profile::create(const Config& config)
{
    const std::string name = toLower(trim(config.value()));
    if (name == "global-geodetic")
        return globalGeodetic();
    if (name == "spherical-mercator")
        return sphericalMercator();

    // A missing bound becomes NAN instead of 0, so it cannot pass for a real coordinate.
    const auto bound = [&config](const char* key) { return parse<double>(config.value(key)).value_or(NAN); };
    const SpatialReference* srs = SpatialReference::get(config.value("srs"));
    osg::ref_ptr<const Profile> profile =
        create({srs, bound("xmin"), bound("ymin"), bound("xmax"), bound("ymax")});
    if (!profile) {
        const std::string reason = srs ? "it needs xmin < xmax and ymin < ymax"
                                       : "\"" + config.value() + config.value("srs") + "\" is not known";
        OE_WARN << "[Profile] " << config.referrer() << ": a profile is ignored, because " << reason
                << std::endl;
    }
    return profile;
}

bool Profile::isEquivalentTo(const Profile* other) const
{
    // The deepest level and the wrap flag follow from these three, so they need no comparison.
    return other && _extent == other->_extent && _tilesWide == other->_tilesWide &&
           _tilesHigh == other->_tilesHigh;
}

void Profile::getNumTiles(unsigned lod, unsigned& wide, unsigned& high) const
{
    // A deeper level could shift bits out of the 32-bit counts, so callers must check it first, as
    // the TileKey constructor does.
    assert(lod <= _maxLOD);
    wide = _tilesWide << lod;
    high = _tilesHigh << lod;
}

void Profile::getTileDimensions(unsigned lod, double& width, double& height) const
{
    // Halves a root tile once per level: one of 180 degrees is 45 degrees wide at level 2.
    width = std::ldexp(_extent.width() / _tilesWide, -int(lod));
    height = std::ldexp(_extent.height() / _tilesHigh, -int(lod));
}

std::vector<TileKey> Profile::getAllKeysAtLOD(unsigned lod) const
{
    unsigned wide = 0, high = 0;
    getNumTiles(lod, wide, high);
    std::vector<TileKey> keys;
    for (unsigned y = 0; y < high; ++y)
        for (unsigned x = 0; x < wide; ++x)
            keys.emplace_back(lod, x, y, this);
    return keys;
}

GeoExtent Profile::clampAndTransformExtent(const GeoExtent& extent) const
{
    if (getSRS()->isEquivalentTo(extent.getSRS()))
        return extent.clampedTo(_extent);

    // Clamping on the globe first leaves out what has no place in this system, such as the poles in Mercator.
    const SpatialReference* globe = SpatialReference::wgs84();
    const GeoExtent onGlobe = extent.transform(globe).clampedTo(_extent.transform(globe));
    // The way back yields an enclosing rectangle, which can overhang the profile, so it is clamped
    // again.
    return onGlobe.transform(getSRS()).clampedTo(_extent);
}

} // namespace osgEarth
