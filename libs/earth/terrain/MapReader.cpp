/*
 * Turns a map file into a MapNode. readMapFile() parses the document, lays the caller's defaults
 * under its options, builds the Map with its layers, wraps it in a node, and then hands over the
 * external element and the extensions. The options are complete before the map exists, as both the
 * map and the node are constructed from them. A document that is no map throws, while an unfit
 * profile or an unknown element only gives a warning.
 */
#include "earth/terrain/MapReader.h"

#include "earth/core/Files.h"
#include "earth/core/Notify.h"
#include "earth/terrain/ConfigXML.h"

#include <filesystem>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace osgEarth {
namespace {

/// The children of "map" that do not name an extension.
const std::set<std::string> kMapKeys = {"name",      "type", "version", "options",    "image",
                                        "elevation", "mask", "model",   "extensions", "external"};

/// Marks a file as being read by this thread, as a model layer may lead back to the map that it is in.
class FileInProgress
{
public:
    // The canonical path has links and dots resolved, so that two spellings of one file compare
    // equal.
    explicit FileInProgress(const fs::path& path) : _path(fs::canonical(path))
    {
        // A failed insert means that an outer readMapFile() on this thread is still at this file.
        // Its entry survives the throw, because the destructor does not run for an object whose
        // constructor failed.
        if (!files().insert(_path).second)
            throw std::runtime_error("The map is a model of itself");
    }
    ~FileInProgress() { files().erase(_path); }
    FileInProgress(const FileInProgress&) = delete;
    FileInProgress& operator=(const FileInProgress&) = delete;

private:
    static std::set<fs::path>& files()
    {
        thread_local std::set<fs::path> inProgress;
        return inProgress;
    }

    const fs::path _path;
};

void warn(const Config& about, const std::string& message)
{
    OE_WARN << "[MapReader] " << about.referrer() << ": " << message << std::endl;
}

Config readDocument(const std::string& path)
{
    const FileContent file = readRegularFile(path);
    if (file.failure)
        throw std::runtime_error(file.failure);
    Config document = configFromXML(file.bytes);
    if (document.key() != "map")
        throw std::runtime_error("Its root element is <" + document.key() + ">, not <map>");
    // Absolute, as layers open their files long after the working directory may have changed.
    document.setReferrer(fs::absolute(path));
    return document;
}

Config withDefaults(Config own, const Config& defaults)
{
    // Goes down where both sides have a key, so that an element is completed rather than replaced.
    // Own terrain {a=1} over default terrain {a=2, b=3} gives {a=1, b=3}.
    for (const Config& fallback : defaults.children())
        own.set(own.hasChild(fallback.key()) ? withDefaults(own.child(fallback.key()), fallback) : fallback);
    return own;
}

bool isProjected(const Config& document)
{
    optional<bool> projected;
    document.get("type", projected, {{"geocentric", false}, {"projected", true}});
    return *projected;
}

/// Degrees make no flat world, because heights and distances are metres.
osg::ref_ptr<const Profile> createEquirectangularProfile(const GeoExtent& degrees)
{
    // Metres per degree along the equator: 6378137 * pi / 180 is about 111319.49, so 360 by 180
    // degrees become about 40075017 by 20037508 metres.
    const double scale = osg::DegreesToRadians(osg::WGS_84_RADIUS_EQUATOR);
    return Profile::create(GeoExtent(SpatialReference::get("+proj=eqc +datum=WGS84 +units=m"),
                                     degrees.xMin() * scale, degrees.yMin() * scale, degrees.xMax() * scale,
                                     degrees.yMax() * scale));
}

/// The map's type decides its shape, whatever its profile says.
void fitProfileToType(const Config& document, optional<osg::ref_ptr<const Profile>>& option)
{
    // A missing profile counts as the global geodetic one, so a projected map without a profile
    // ends up equirectangular over the whole globe.
    const osg::ref_ptr<const Profile> profile = option->valid() ? option->get() : Profile::globalGeodetic();
    if (!isProjected(document)) {
        if (!profile->isEquivalentTo(Profile::globalGeodetic()))
            warn(document, "The profile of a geocentric map is ignored");
        option.unset();
    } else if (profile->getSRS()->isGeographic()) {
        warn(document, "A projected map needs a projected profile; using an equirectangular one");
        option = createEquirectangularProfile(profile->getExtent());
    }
}

osg::ref_ptr<Map> createMap(const Config& document, const ConfigOptions& options)
{
    MapOptions mapOptions(options);
    document.get("name", mapOptions.name());
    fitProfileToType(document, mapOptions.profile());

    osg::ref_ptr<Map> map = new Map(mapOptions);
    for (const Config& element : document.children()) {
        const ConfigOptions layer(element);
        if (element.key() == "image")
            map->addImageLayer(new ImageLayer(layer));
        else if (element.key() == "elevation")
            map->addElevationLayer(new ElevationLayer(layer));
        else if (element.key() == "mask")
            map->addTerrainMaskLayer(new MaskLayer(layer));
        else if (element.key() == "model")
            map->addModelLayer(new ModelLayer(layer));
    }
    return map;
}

void addExtension(const Config& element, MapNode& mapNode)
{
    if (const osg::ref_ptr<Extension> extension = Extension::create(element.key(), element))
        mapNode.addExtension(extension);
    else
        warn(element, "\"" + element.key() + "\" is no known element or extension");
}

void addExtensions(const Config& document, MapNode& mapNode)
{
    // An extension may stand directly under the map or inside "extensions". In there each child is
    // taken for an extension, even if its key is one of kMapKeys.
    for (const Config& element : document.children()) {
        if (element.key() == "extensions")
            for (const Config& listed : element.children())
                addExtension(listed, mapNode);
        else if (kMapKeys.count(element.key()) == 0)
            addExtension(element, mapNode);
    }
}

} // namespace

osg::ref_ptr<MapNode> readMapFile(const std::string& path, const Config& defaultOptions)
{
    const Config document = readDocument(path);
    // Lives until the function returns, so that it covers the construction of the layers. An
    // exception clears the entry too, and the file can be tried again.
    const FileInProgress inProgress(path);
    const ConfigOptions options(withDefaults(document.child("options"), defaultOptions));

    osg::ref_ptr<MapNode> mapNode = new MapNode(createMap(document, options), options);
    // Set before the extensions are added, as each is connected to the node at once and may ask
    // for it.
    mapNode->setExternalConfig(document.child("external"));
    addExtensions(document, *mapNode);
    return mapNode;
}

} // namespace osgEarth
