#include "earth/core/Plugins.h"

#include "earth/core/StringUtils.h"

#include <osgDB/FileNameUtils>
#include <osgDB/Registry>

#include <algorithm>
#include <iterator>

namespace osgEarth {
namespace {

/// OpenSceneGraph's readers of whole models. Its other readers take images, archives or pseudo-files, which
/// would only mislead in a list of what a model may be. Open Inventor's is left out: its library, loaded only
/// to be listed, would cost more than the list is worth and never frees what it sets up.
const char* const kModelFormats[] = {"3dc", "3ds", "ac",  "bsp",  "dae",  "dxf",  "flt", "ive", "lwo", "lws",
                                     "md2", "obj", "osg", "osgb", "osgt", "osgx", "ply", "stl", "x"};

} // namespace

osg::ref_ptr<osg::Object> createFromPlugin(const std::string& extension, const osgDB::Options* options)
{
    // The name may come from a map file, and osgDB makes the path of a library from it.
    const std::string name = toLower(extension);
    if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        return nullptr;

    const osgDB::ReaderWriter* plugin = osgDB::Registry::instance()->getReaderWriterForExtension(name);
    if (!plugin)
        return nullptr;
    return plugin->readObject("." + name, options).getObject();
}

bool isModelFormat(const std::string& extension)
{
    return std::find(std::begin(kModelFormats), std::end(kModelFormats), toLower(extension)) !=
           std::end(kModelFormats);
}

std::string readableModelFormats()
{
    osgDB::Registry& registry = *osgDB::Registry::instance();
    std::string formats;
    for (const char* extension : kModelFormats) {
        const osgDB::ReaderWriter* reader = registry.getReaderWriterForExtension(extension);
        if (reader && (reader->supportedFeatures() & osgDB::ReaderWriter::FEATURE_READ_NODE))
            formats += (formats.empty() ? "" : ", ") + std::string(extension);
    }
    return formats;
}

std::string reasonForNoModel(const std::string& file, const osgDB::ReaderWriter::ReadResult& result)
{
    using ReadResult = osgDB::ReaderWriter::ReadResult;
    if (result.status() != ReadResult::FILE_NOT_HANDLED)
        return result.message().empty() ? result.statusMessage() : result.message();
    // Readers also say that they do not handle a file whose content is not theirs.
    const std::string extension = osgDB::getLowerCaseFileExtension(file);
    if (osgDB::Registry::instance()->getReaderWriterForExtension(extension))
        return result.message().empty() ? "it cannot be read as a ." + extension + " file" : result.message();
    const std::string unread = extension.empty() ? "no reader takes files without an extension"
                                                 : "no reader takes \"." + extension + "\" files";
    return unread + "; the formats read are " + readableModelFormats();
}

} // namespace osgEarth
