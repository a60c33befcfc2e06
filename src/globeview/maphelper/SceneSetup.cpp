/*
 * Applies a set of parsed options to a map node, its view and the root of the scene. The steps run
 * in the order that apply() fixes and pass state on through the members: the canvas collects the
 * controls, the main container is what the extensions are connected to, and the root may be
 * replaced by the shadow step before the canvas is attached to it. A step that depends on an
 * option does nothing when that option was not given.
 */
#include "globeview/maphelper/SceneSetup.h"

#include "earth/core/Notify.h"
#include "earth/effects/AutoClipPlaneCullCallback.h"
#include "earth/effects/DataScanner.h"
#include "earth/effects/LogarithmicDepthBuffer.h"
#include "earth/effects/ShadowCaster.h"
#include "earth/effects/VerticalScale.h"
#include "earth/effects/kml/KML.h"
#include "earth/terrain/MapNode.h"
#include "globeview/maphelper/HelperPanels.h"
#include "globeview/maphelper/InterposeGroup.h"
#include "globeview/maphelper/LogTag.h"
#include "globeview/maphelper/ToggleCanvasEventHandler.h"

#include <osg/LOD>
#include <osgGA/AnimationPathManipulator>
#include <osgViewer/View>

namespace osgEarth::Util {
namespace {

constexpr char kCanvasKey = 'y';
// The far limit of the LOD that addKML() puts above the KML.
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

// Gets the view's canvas, or makes one, so that the steps can add controls to it before it is part
// of the scene; apply() attaches it at the end.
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
    addVerticalScale(); // before the KML is laid on the ground
    addKML();
    addMonitors();
    setUpProjection();
    installDepthBuffer();
    addImageFolder();
    addContourMap();
    addUniformSliders();
    // Extensions have to be added before connectExtensions(), which makes a single pass over those
    // the map node then holds.
    addExtensions();
    connectExtensions();
    addShadows();
    // The canvas may already be a direct child, and a second link would have it drawn twice.
    // Attaching it after addShadows() keeps a newly added canvas out of the children that
    // interposeGroup() moves under the shadow caster.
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
    // A file that cannot be read and a path without points are both refused, and the view then
    // keeps the manipulator it had.
    if (manipulator->valid() && !manipulator->getAnimationPath()->empty())
        _view.setCameraManipulator(manipulator);
    else
        OE_WARN << kHelperTag << "Cannot follow " << file << ": it is missing, or holds no path" << std::endl;
}

void SceneSetup::addMainContainer()
{
    // From here on the container is never null, which connectExtensions() relies on.
    if (!_mainContainer)
        _mainContainer = HelperPanels::createMainBox();
    _canvas.addControl(_mainContainer);
    _view.addEventHandler(new ToggleCanvasEventHandler(&_canvas, kCanvasKey));
}

void SceneSetup::addVerticalScale()
{
    // This setting comes from the map's own configuration, not from the command line.
    const Config& config = _mapNode.externalConfig().child("vertical_scale");
    if (!config.empty() && _mapNode.getTerrainEngine())
        _mapNode.getTerrainEngine()->addEffect(new VerticalScale(config));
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
    // The list is built from the loaded nodes, so it appears only after a successful load;
    // "--kmlui" without "--kml" shows nothing.
    if (_options.kmlList)
        _canvas.addControl(HelperPanels::createAnnotationList(*kml, _view));

    // The distance is measured from the eye to the centre of the KML's bounds, not to its nearest
    // feature. At the default LOD scale the KML is drawn at 49,999 metres and no longer at 50,000.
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
    // Replaces the camera's projection by a parallel one, two units wide and high.
    if (_options.ortho)
        _view.getCamera()->setProjectionMatrixAsOrtho(-1, 1, -1, 1, 0, 1);
    if (_options.autoClip)
        _mapNode.addCullCallback(new AutoClipPlaneCullCallback(&_mapNode));
}

void SceneSetup::installDepthBuffer()
{
    if (_options.depthBuffer == SceneOptions::DepthBuffer::Ordinary)
        return;
    // Ordinary has returned above, so what is not per fragment is per vertex here.
    const bool isPrecise = _options.depthBuffer == SceneOptions::DepthBuffer::LogarithmicPerFragment;
    OE_INFO << kHelperTag << "Activating logarithmic depth buffer ("
            << (isPrecise ? "precise" : "vertex-only") << ") on main camera" << std::endl;
    LogarithmicDepthBuffer depthBuffer;
    depthBuffer.setUseFragDepth(isPrecise);
    depthBuffer.install(_view.getCamera());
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
        // Brackets the additions so that the map can treat them as one change instead of one for
        // each layer. An empty result skips the update altogether.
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
    // Hides every image layer that the map holds by now, those from addImageFolder() included.
    // Were that step to run later, its layers would stay visible on top of the contour map.
    for (const auto& layer : _mapNode.getMap()->getImageLayers())
        layer->setVisible(false);
}

void SceneSetup::addUniformSliders()
{
    // State set on the root is inherited by all that is drawn beneath it, so a slider reaches the
    // whole scene and not just the terrain.
    if (!_options.uniforms.empty())
        _canvas.addControl(
            HelperPanels::createUniformSliders(_options.uniforms, *_root->getOrCreateStateSet()));
    // Checked apart from the list above: well-formed uniforms that came before the malformed one
    // still get their sliders.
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
    // A name for which no extension can be created is passed over, and the setup goes on.
    if (const osg::ref_ptr<Extension> extension = Extension::create(name, ConfigOptions()))
        _mapNode.addExtension(extension);
}

void SceneSetup::connectExtensions()
{
    // Covers the extensions that the map node already had as well as those added from the options.
    // The two tests are independent, so an extension may be connected to the view, to the
    // container, to both or to neither.
    for (const auto& extension : _mapNode.getExtensions()) {
        if (auto* forView = ExtensionInterface<osg::View>::get(extension))
            forView->connect(&_view);
        if (auto* forControl = ExtensionInterface<Controls::Control>::get(extension))
            forControl->connect(_mainContainer);
    }
}

void SceneSetup::addShadows()
{
    const TerrainEngineNode* engine = _mapNode.getTerrainEngine();
    int unit = 0;
    // The reservation comes last in the condition because it has an effect: without shadows or a
    // terrain engine no texture unit is taken. On success it stores the reserved unit's number in
    // unit.
    if (!_options.shadows || !engine ||
        !engine->getResources()->reserveTextureImageUnit(unit, "ShadowCaster"))
        return;

    const osg::ref_ptr<ShadowCaster> caster = new ShadowCaster;
    caster->setTextureImageUnit(unit);
    caster->setLight(_view.getLight());
    // The model layers get a second parent here; they also stay where they are under the map node.
    caster->getShadowCastingGroup()->addChild(_mapNode.getModelLayerGroup());
    if (_mapNode.getNumParents() > 0) {
        // The caster has to sit above the map. It goes between the map's first parent and all of
        // that parent's children, so the map's siblings move beneath it too.
        interposeGroup(caster, _mapNode.getParent(0));
    } else if (_root == &_mapNode) {
        // The caller will show the map node itself, so anything above it would be out of the scene.
        interposeGroup(caster, &_mapNode);
    } else {
        // The map has no parent and the root is another node, so the chain is built from scratch:
        // root, caster, map. With _root then set to the caster, apply() attaches the canvas there.
        caster->addChild(&_mapNode);
        _root->addChild(caster);
        _root = caster;
    }
}

} // namespace osgEarth::Util
