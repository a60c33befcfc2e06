#include "earth/core/Notify.h"
#include "earth/terrain/MapReader.h"
#include "earth/terrain/MapWriter.h"

#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/Registry>

namespace osgEarth {
namespace {

/// An "options" element, as JSON, that the application hands in for what a file leaves unsaid.
Config defaultOptionsIn(const osgDB::Options* options)
{
    const std::string json = options ? options->getPluginStringData("osgEarth.defaultOptions") : "";
    if (json.empty())
        return {};
    const std::optional<Config> defaults = Config::fromJSON(json);
    if (!defaults)
        OE_WARN << "[MapReader] The default options are malformed JSON, and are ignored" << std::endl;
    return defaults.value_or(Config());
}

/// Reads and writes ".earth" files for osgDB.
class EarthFilePlugin : public osgDB::ReaderWriter
{
public:
    EarthFilePlugin() { supportsExtension("earth", "Map file"); }

    const char* className() const override { return "Map file reader and writer"; }

    using osgDB::ReaderWriter::readNode;
    ReadResult readNode(const std::string& fileName, const osgDB::Options* options) const override
    {
        if (!acceptsExtension(osgDB::getLowerCaseFileExtension(fileName)))
            return ReadResult::FILE_NOT_HANDLED;
        const std::string path = osgDB::findDataFile(fileName, options);
        if (path.empty())
            return ReadResult::FILE_NOT_FOUND;
        try {
            return readMapFile(path, defaultOptionsIn(options)).get();
        } catch (const std::exception& error) {
            // The caller says so, once, with the file's name.
            return ReadResult(error.what());
        }
    }

    using osgDB::ReaderWriter::writeNode;
    WriteResult writeNode(const osg::Node& node, const std::string& fileName,
                          const osgDB::Options* /*options*/) const override
    {
        if (!acceptsExtension(osgDB::getLowerCaseFileExtension(fileName)))
            return WriteResult::FILE_NOT_HANDLED;
        try {
            // The search changes nothing, but OSG has no visitor for constant nodes.
            const MapNode* mapNode = MapNode::findMapNode(const_cast<osg::Node*>(&node));
            if (!mapNode)
                throw std::runtime_error("The scene holds no map");
            writeMapFile(*mapNode, fileName);
            return WriteResult::FILE_SAVED;
        } catch (const std::exception& error) {
            OE_WARN << "[MapWriter] Cannot write " << fileName << ": " << error.what() << std::endl;
            return WriteResult::ERROR_IN_WRITING_FILE;
        }
    }
};

const osgDB::RegisterReaderWriterProxy<EarthFilePlugin> kRegistration;

} // namespace
} // namespace osgEarth
