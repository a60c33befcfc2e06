/*
 * Turns a live MapNode into a map file. describe() gathers options, layers, extensions and the
 * external element into one Config tree, relocated() copies that tree with its file settings
 * rewritten for the target folder, and writeMapFile() turns the copy into XML and replaces the
 * file. The element keys are those that readMapFile() looks for.
 */
#include "earth/terrain/MapWriter.h"

#include "earth/core/Files.h"
#include "earth/core/Notify.h"
#include "earth/map/MapFrame.h"
#include "earth/terrain/ConfigXML.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace osgEarth {
namespace {

constexpr int kFormatVersion = 2;

void addAs(Config& parent, const std::string& key, Config child)
{
    child.setKey(key);
    parent.add(std::move(child));
}

template <typename Layers>
void addLayers(Config& document, const std::string& key, const Layers& layers)
{
    for (const auto& layer : layers)
        addAs(document, key, layer->getConfig());
}

/// The map's options and the map node's share one element, and each carries a stale copy of the other's.
Config describeOptions(const MapNode& mapNode)
{
    Config ofMap = mapNode.getMap()->getMapOptions().getConfig();
    Config ofNode = mapNode.getMapNodeOptions().getConfig();
    // Before the merge each side loses what the other owns. "name" leaves both, as describe()
    // writes it on the document itself.
    for (const char* key : {"name", "lighting", "terrain"})
        ofMap.remove(key);
    for (const char* key : {"name", "elevation_interpolation", "profile"})
        ofNode.remove(key);
    ofMap.merge(ofNode);
    return ofMap;
}

Config describeExtensions(const MapNode& mapNode)
{
    Config extensions;
    for (const auto& extension : mapNode.getExtensions()) {
        // The name becomes the element's key, by which the reader creates the extension, so a
        // nameless one could not be read back.
        if (extension->getName().empty())
            OE_WARN << "[MapWriter] Leaving out a nameless " << extension->className() << std::endl;
        else
            addAs(extensions, extension->getName(), extension->getConfigOptions().getConfig());
    }
    return extensions;
}

Config describe(const MapNode& mapNode)
{
    Config document("map");
    const auto addUnlessEmpty = [&](const char* key, const Config& element) {
        if (!element.empty())
            addAs(document, key, element);
    };

    const MapFrame frame(mapNode.getMap());
    document.set("name", frame.getMapOptions().name());
    document.set("type", std::string(mapNode.isGeocentric() ? "geocentric" : "projected"));
    document.set("version", kFormatVersion);
    addUnlessEmpty("options", describeOptions(mapNode));
    addLayers(document, "image", frame.imageLayers());
    addLayers(document, "elevation", frame.elevationLayers());
    addLayers(document, "mask", frame.terrainMaskLayers());
    addLayers(document, "model", frame.modelLayers());
    addUnlessEmpty("extensions", describeExtensions(mapNode));
    addUnlessEmpty("external", mapNode.externalConfig());
    return document;
}

bool namesFile(const Config& config)
{
    return (config.key() == "url" || endsWith(config.key(), "_file")) && !config.value().empty();
}

/// How a map file in the folder names the file that a setting of `owner` names. What lies in or below the
/// folder stays relative, so that the two can be moved together.
std::string locationFrom(const fs::path& folder, const Config& owner, const Config& setting)
{
    // What was made in code is relative to the working directory.
    Config holder;
    holder.add(setting);
    // A referrer is the path of a file, so the trailing separator keeps the last part of the
    // working directory from being taken for a file name.
    holder.setReferrer(owner.referrer().empty() ? (fs::current_path() / "").string() : owner.referrer());
    const fs::path location = holder.path(setting.key());
    if (location == setting.value())
        return location;

    std::error_code unreachable;
    // For the folder /maps, /maps/data/a.tif gives "data" and is written as data/a.tif;
    // /maps/a.tif gives "." and becomes a.tif; /other/a.tif gives "../other" and keeps its full
    // location, as does one for which relative() fails. Only the parent is passed, because
    // relative() resolves links and a linked file should keep its own name.
    const fs::path relative = fs::relative(location.parent_path(), folder, unreachable);
    if (relative.empty() || *relative.begin() == "..")
        return location;
    return (relative / location.filename()).lexically_normal();
}

Config relocated(const Config& config, const fs::path& folder)
{
    Config result(config.key(), config.value());
    // The original is passed on as the owner, since it carries the referrer, which the copy is not
    // given.
    for (const Config& child : config.children())
        result.add(namesFile(child) ? Config(child.key(), locationFrom(folder, config, child))
                                    : relocated(child, folder));
    return result;
}

} // namespace

void writeMapFile(const MapNode& mapNode, const std::string& path)
{
    // Made absolute first, since a bare file name has an empty parent path.
    const fs::path file = fs::absolute(path);
    replaceFile(file, configToXML(relocated(describe(mapNode), file.parent_path())));
}

} // namespace osgEarth
