#include "globeview/maphelper/MapNodeHelper2.h"

#include "earth/core/Notify.h"
#include "earth/effects/EarthManipulator.h"
#include "earth/terrain/MapNode.h"
#include "globeview/maphelper/ArgumentList.h"
#include "globeview/maphelper/FrameRecorder.h"
#include "globeview/maphelper/LogTag.h"
#include "globeview/maphelper/PictureToFile.h"
#include "globeview/maphelper/SceneSetup.h"

#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgDB/WriteFile>
#include <osgGA/StateSetManipulator>
#include <osgViewer/ViewerEventHandlers>

namespace osgEarth::Util {
namespace {

osg::ref_ptr<osgDB::Options> withDefaultMapOptions(const osgDB::Options* readOptions)
{
    Config terrain;
    terrain.set("elevation_smoothing", false);
    MapNodeOptions defaults;
    defaults.setTerrainOptions(TerrainOptions(ConfigOptions(terrain)));

    osg::ref_ptr<osgDB::Options> options = Registry::cloneOrCreateOptions(readOptions);
    options->setPluginStringData("osgEarth.defaultOptions", defaults.getConfig().toJSON());
    return options;
}

/// What the files that the arguments name hold, in a group when there are several; or null, with why the
/// first that could not be read could not.
struct NamedFiles
{
    osg::ref_ptr<osg::Node> node;
    std::string read;   ///< Their names, quoted.
    std::string unread; ///< The name, quoted, and the reason.
};

std::string reasonForNoFile(const std::string& file, osgDB::ReaderWriter::ReadResult& result)
{
    // A reader is chosen by the extension first, and answers for a missing file that it takes none such.
    if (result.status() == osgDB::ReaderWriter::ReadResult::FILE_NOT_FOUND ||
        (!osgDB::containsServerAddress(file) && !osgDB::fileExists(file)))
        return "there is no such file";
    return result.message().empty() ? result.statusMessage() : result.message();
}

/// Read without osgDB's own message, so that one that names the file and the reason is the only one. osgDB
/// would take an option's value for one more file to read, so the files are those left without the options.
NamedFiles readNamedFiles(osg::ArgumentParser& arguments, const osgDB::Options* options)
{
    ArgumentList files(std::vector<std::string>(arguments.argv(), arguments.argv() + arguments.argc()));
    osg::ArgumentParser& parser = files.parser();
    SceneOptions::read(parser);
    osg::ref_ptr<osg::Group> group = new osg::Group;
    NamedFiles named;
    for (int position = 1; position < parser.argc(); ++position) {
        if (parser.isOption(position))
            continue;
        osgDB::ReaderWriter::ReadResult result =
            osgDB::Registry::instance()->readNode(parser[position], options);
        const std::string quoted = '"' + std::string(parser[position]) + '"';
        if (result.validNode()) {
            group->addChild(result.getNode());
            named.read += (named.read.empty() ? "" : ", ") + quoted;
        } else if (named.unread.empty()) {
            named.unread = quoted + ": " + reasonForNoFile(parser[position], result);
        }
    }
    if (group->getNumChildren() == 1)
        named.node = group->getChild(0);
    else if (group->getNumChildren() > 1)
        named.node = group;
    return named;
}

/// A graph that holds a map node, or null.
osg::ref_ptr<osg::Node> readMap(osg::ArgumentParser& arguments, const osgDB::Options* readOptions)
{
    const NamedFiles named = readNamedFiles(arguments, withDefaultMapOptions(readOptions));
    if (MapNode::get(named.node))
        return named.node;
    if (named.node)
        OE_WARN << kHelperTag << "Loaded scene graph does not contain a MapNode - aborting: " << named.read
                << " holds no map" << std::endl;
    else if (!named.unread.empty())
        OE_WARN << kHelperTag << "Cannot read " << named.unread << std::endl;
    else if (arguments.find("--images") < 0)
        OE_WARN << kHelperTag << "No earth file." << std::endl;
    else
        return new MapNode;
    return nullptr;
}

void writeMap(const MapNode& mapNode, const std::string& file)
{
    OE_NOTICE << kHelperTag << "Writing earth file: " << file << std::endl;
    if (!osgDB::writeNodeFile(mapNode, file))
        OE_WARN << kHelperTag << "Failed to write " << file << std::endl;
}

} // namespace

osg::Group* MapNodeHelper2::load(osg::ArgumentParser& arguments, osgViewer::View* view,
                                 Controls::Container* userContainer, const osgDB::Options* readOptions) const
{
    const std::string outputFile = takeValue(arguments, "--out-earth");
    const osg::ref_ptr<osg::Node> node = readMap(arguments, readOptions);
    if (!node)
        return nullptr;
    MapNode* mapNode = MapNode::get(node);

    // A view that has a camera manipulator of another kind, such as the globe views' own, has it on purpose.
    if (view && !view->getCameraManipulator())
        OE_WARN << kHelperTag << "Helper used before installing an EarthManipulator" << std::endl;

    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(node);
    if (view)
        parse(mapNode, arguments, view, root, userContainer);
    if (!outputFile.empty())
        writeMap(*mapNode, outputFile);
    if (view)
        configureView(view);
    return root.release();
}

void MapNodeHelper2::parse(MapNode* mapNode, osg::ArgumentParser& arguments, osgViewer::View* view,
                           osg::Group* root, Controls::Container* userContainer) const
{
    SceneSetup(SceneOptions::read(arguments), *mapNode, *view, root ? *root : *mapNode, userContainer)
        .apply();
}

void MapNodeHelper2::configureView(osgViewer::View* view) const
{
    const osg::ref_ptr<osgViewer::StatsHandler> statistics = new osgViewer::StatsHandler;
    statistics->setKeyEventTogglesOnScreenStats('u');
    statistics->setKeyEventPrintsOutStats('U');
    view->addEventHandler(statistics);
    view->addEventHandler(new osgGA::StateSetManipulator(view->getCamera()->getOrCreateStateSet()));
    const osg::ref_ptr<PictureToFile> pictures = new PictureToFile;
    const osg::ref_ptr<osgViewer::ScreenCaptureHandler> capture =
        new osgViewer::ScreenCaptureHandler(pictures);
    // The recorder's own key takes the place of the handler's, which saves nothing in our views.
    capture->setKeyEventToggleContinuousCapture(-1);
    view->addEventHandler(capture);
    view->addEventHandler(new FrameRecorder(*capture, *pictures));
}

} // namespace osgEarth::Util
