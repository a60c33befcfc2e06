#include "globeview/maphelper/SceneSetup.h"

#include "earth/core/Notify.h"
#include "earth/effects/DataScanner.h"
#include "earth/effects/kml/KML.h"
#include "earth/terrain/MapNode.h"
#include "globeview/maphelper/HelperPanels.h"
#include "globeview/maphelper/LogTag.h"
#include "globeview/maphelper/ToggleCanvasEventHandler.h"

#include <osg/LOD>
#include <osgGA/AnimationPathManipulator>
#include <osgViewer/View>

namespace osgEarth::Util {
namespace {

constexpr char kCanvasKey = 'y';
constexpr float kKMLRangeMetres = 50000;

Drivers::KMLOptions createKMLOptions()
{
    using namespace Symbology;
    Drivers::KMLOptions options;
    options.declutter = true;
    options.defaultIconSymbol = new IconSymbol;
    options.defaultIconSymbol->url() = R"(\..\osgb-lod\placemark32.png)";
    options.defaultTextSymbol = new TextSymbol;
    options.defaultTextSymbol->halo() = Stroke(Color(0.3f, 0.3f, 0.3f));
    return options;
}

} // namespace

SceneSetup::SceneSetup(SceneOptions options, MapNode& mapNode, osgViewer::View& view, osg::Group& root,
                       Controls::Container* userContainer)
    : _options(std::move(options)),
      _mapNode(mapNode),
      _view(view),
      _root(&root),
      _canvas(*Controls::ControlCanvas::getOrCreate(&view)),
      _mainContainer(userContainer)
{}

void SceneSetup::apply()
{
    followAnimationPath();
    addMainContainer();
    addKML();
    addMonitors();
    setUpProjection();
    addImageFolder();
    addContourMap();
    addUniformSliders();
    addExtensions();
    connectExtensions();
    if (!_root->containsNode(&_canvas))
        _root->addChild(&_canvas);
}

void SceneSetup::followAnimationPath()
{
    const std::string& file = _options.animationPathFile;
    if (file.empty())
        return;
    const osg::ref_ptr<osgGA::AnimationPathManipulator> manipulator =
        new osgGA::AnimationPathManipulator(file);
    if (manipulator->valid() && !manipulator->getAnimationPath()->empty())
        _view.setCameraManipulator(manipulator);
    else
        OE_WARN << kHelperTag << "Cannot follow " << file << ": it is missing, or holds no path" << std::endl;
}

void SceneSetup::addMainContainer()
{
    if (!_mainContainer)
        _mainContainer = HelperPanels::createMainBox();
    _canvas.addControl(_mainContainer);
    _view.addEventHandler(new ToggleCanvasEventHandler(&_canvas, kCanvasKey));
}

void SceneSetup::addKML()
{
    if (_options.kmlFile.empty())
        return;
    const osg::ref_ptr<osg::Node> kml = Drivers::loadKML(_options.kmlFile, _mapNode, createKMLOptions());
    if (!kml) {
        OE_NOTICE << "Failed to load " << _options.kmlFile << std::endl;
        return;
    }

    const osg::ref_ptr<osg::LOD> whenNear = new osg::LOD;
    whenNear->addChild(kml, 0, kKMLRangeMetres);
    _mapNode.addChild(whenNear);
}

void SceneSetup::addMonitors()
{
    if (_options.readout != SceneOptions::Readout::None)
        _canvas.addControl(HelperPanels::createReadout(_options.readout, _mapNode, _view));
    if (_options.activity)
        _canvas.addControl(HelperPanels::createActivityBox(_view));
}

void SceneSetup::setUpProjection()
{
    if (_options.ortho)
        _view.getCamera()->setProjectionMatrixAsOrtho(-1, 1, -1, 1, 0, 1);
}

void SceneSetup::addImageFolder()
{
    if (_options.imageFolder.empty())
        return;
    OE_INFO << kHelperTag << "Loading images from " << _options.imageFolder << "..." << std::endl;
    const ImageLayerVector layers =
        DataScanner::findImageLayers(_options.imageFolder, _options.imageExtensions);
    if (!layers.empty()) {
        Map& map = *_mapNode.getMap();
        map.beginUpdate();
        for (const auto& layer : layers)
            map.addImageLayer(layer);
        map.endUpdate();
    }
    OE_INFO << kHelperTag << "...found " << layers.size() << " image layers." << std::endl;
}

void SceneSetup::addContourMap()
{
    if (!_options.contourMap)
        return;
    addExtension("contourmap");
    for (const auto& layer : _mapNode.getMap()->getImageLayers())
        layer->setVisible(false);
}

void SceneSetup::addUniformSliders()
{
    if (!_options.uniforms.empty())
        _canvas.addControl(
            HelperPanels::createUniformSliders(_options.uniforms, *_root->getOrCreateStateSet()));
    if (_options.hasMalformedUniform)
        OE_WARN << kHelperTag << "--uniform needs a name, a minimum and a maximum" << std::endl;
}

void SceneSetup::addExtensions()
{
    if (_options.inspect)
        addExtension("mapinspector");
    if (_options.monitor)
        addExtension("monitor");
    if (_options.ocean)
        addExtension("ocean_simple");
    if (!_options.extension.empty())
        addExtension(_options.extension);
}

void SceneSetup::addExtension(const std::string& name)
{
    if (const osg::ref_ptr<Extension> extension = Extension::create(name, ConfigOptions()))
        _mapNode.addExtension(extension);
}

void SceneSetup::connectExtensions()
{
    for (const auto& extension : _mapNode.getExtensions()) {
        if (auto* forView = ExtensionInterface<osg::View>::get(extension))
            forView->connect(&_view);
        if (auto* forControl = ExtensionInterface<Controls::Control>::get(extension))
            forControl->connect(_mainContainer);
    }
}

} // namespace osgEarth::Util
