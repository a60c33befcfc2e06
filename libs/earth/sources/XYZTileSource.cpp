/*
 * Turns a tile key into a path or an address by filling in a template, whose fields and profile
 * open() checks first.
 */
#include "earth/sources/XYZTileSource.h"

#include "earth/sources/URL.h"

namespace osgEarth {

XYZTileSource::XYZTileSource(std::string locationTemplate, const Config& profile)
    : _template(std::move(locationTemplate)),
      _profile(profile.empty() ? osg::ref_ptr(Profile::sphericalMercator()) : Profile::create(profile))
{}

std::string XYZTileSource::open(const Profile* /*mapProfile*/)
{
    const auto holds = [this](const char* field) { return _template.find(field) != std::string::npos; };
    if (!holds("{z}") || !holds("{x}") || !(holds("{y}") || holds("{-y}")))
        return describeProblem(_template, "it must hold {z}, {x}, and {y} or {-y}");
    // The constructor cannot report a failure, so an unusable profile stays null until here.
    return _profile ? "" : "its profile is unusable";
}

bool XYZTileSource::needsNetwork() const
{
    return URL::isRemote(_template);
}

std::string XYZTileSource::locationOf(const TileKey& key) const
{
    // The braces belong to each match, so "{y}" is not found inside "{-y}". With
    // "t/{z}/{x}/{y}.png", level 3, column 5 and row 2 give "t/3/5/2.png".
    std::string location = _template;
    replaceIn(location, "{z}", toString(key.getLOD()));
    replaceIn(location, "{x}", toString(key.getTileX()));
    replaceIn(location, "{y}", toString(key.getTileY()));
    replaceIn(location, "{-y}", toString(rowFromSouth(key)));
    return location;
}

} // namespace osgEarth
