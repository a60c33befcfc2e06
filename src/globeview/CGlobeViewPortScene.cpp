// How a globe view builds its viewer and its scene.

#include "earth/terrain/MapNode.h"
#include "globeview/CEarthViewSetting.h"
#include "globeview/CGlobeViewPort.h"
#include "globeview/CVeltrixApp.h"
#include "globeview/EarthModel.h"
#include "globeview/GlobeMessages.h"
#include "globeview/GlobeViewer.h"
#include "globeview/NearPlaneFloor.h"
#include "globeview/Win32SingleWindow.h"
#include "host/model/CModelManager.h"
#include "host/tools/CToolEventHandler.h"
#include "manipulator/EarthRotateEvent.h"
#include "manipulator/Map3DManipulator.h"

#include <osgDB/Registry>

#include <stdexcept>

using namespace kvx::designfile::model;
using osgEarth::Util::Map3DManipulator;

namespace {

constexpr float kSmallFeaturePixels = 3.0f;
// The automatic near plane comes no closer than this fraction of the far distance: with the far
// plane at 20,000 km, that is 2 m.
constexpr double kNearFarRatio = 1e-7;
constexpr unsigned int kPagerThreads = 6;
// The other two threads are left for files that do not come over HTTP, so slow downloads cannot
// hold those up.
constexpr unsigned int kHttpPagerThreads = 4; ///< Of those.

constexpr double kStartLongitude = 116.0;
constexpr double kStartLatitude = 40.0;
constexpr double kStartRangeInRadii = 3.0;
constexpr double kStartFlightSeconds = 1.0;

osgEarth::Viewpoint startViewpoint(const std::string& name, const osgEarth::MapNode& mapNode)
{
    // The range is a distance from the focal point on the ground: with an equatorial radius of
    // 6,378,137 m it comes to 19,134,411 m. The pitch of -90 degrees looks straight down.
    const double range = kStartRangeInRadii * mapNode.getMapSRS()->getEllipsoid()->getRadiusEquator();
    return {name, kStartLongitude, kStartLatitude, /*altitude=*/0.0, /*heading=*/0.0, /*pitch=*/-90.0, range};
}

} // namespace

// Runs within WM_CREATE, and whatever it throws makes the window's creation fail. The viewer has
// to come first, since the model's loading, the handlers and the opening flight all use it or its
// manipulator.
void CGlobeViewPort::InitScene(const std::string& mapPath)
{
    CreateViewer();
    _viewSetting = std::make_unique<CEarthViewSetting>(this);

    _model = new EarthModel(nullptr, L"");
    // A map that fails to load does not end the opening: ShowModel and FlyToStart return early
    // without their nodes, and the window is still configured.
    _model->Load(mapPath, _viewer.get());
    CModelManager::GetInst()->SetActiveModel(_model);
    ShowModel();

    _viewer->addEventHandler(new kvx::views::event::CToolEventHandler(this));
    _viewer->addEventHandler(
        new EarthRotateEvent(_viewer->getCameraManipulator(), GetEarthRoot(), GetDesignRoot()));
    FlyToStart();

    const osg::ref_ptr<Win32SingleWindow> window = new Win32SingleWindow(0, 0, -1, -1, 0);
    window->setWindowDecoration(false);
    window->configureWindow(_viewer.get(), GetSafeHwnd());
    // The X server may have no room for another client, or no display may answer: the view would stay blank.
    if (!_viewer->hasGraphicsContext())
        throw std::runtime_error("the window gets no OpenGL context");

    // Reached only with a graphics context in place, so an opening that failed posts nothing.
    PostThreadMessage(theApp.GetThreadId(), WM_GIS_SCENE_READY);
}

void CGlobeViewPort::CreateViewer()
{
    _viewer = new GlobeViewer;
    _viewer->setCameraManipulator(new Map3DManipulator(_viewer.get()));
    _viewer->getCamera()->setSmallFeatureCullingPixelSize(kSmallFeaturePixels);
    _viewer->getCamera()->setNearFarRatio(kNearFarRatio);
    // The context stays current on its thread between frames, instead of being released and made
    // current again for each.
    _viewer->setReleaseContextAtEndOfFrameHint(false);
    // Zero turns the quit key off. Escape, OSG's default, would mark the viewer as done, and
    // canDraw would refuse frames from then on.
    _viewer->setKeyEventSetsDone(0);

    // Loads the serializers now, before several pager threads race to.
    osgDB::Registry::instance()->getObjectWrapperManager()->findWrapper("osg::Image");
    // The first argument makes the pager impose a policy, the second is that policy: paged
    // textures keep their images in memory after the upload.
    _viewer->getDatabasePager()->setUnrefImageDataAfterApplyPolicy(true, false);
    _viewer->getDatabasePager()->setUpThreads(kPagerThreads, kHttpPagerThreads);
}

void CGlobeViewPort::ShowModel()
{
    osg::Group* earthRoot = GetEarthRoot();
    if (!earthRoot || !GetDesignRoot())
        return;
    _viewer->setSceneData(earthRoot);
    // The transient nodes hang directly under the earth root, whereas the design's own group hangs
    // under the map node, where Load put it.
    earthRoot->addChild(CTransient::GetDynamic(_model)->GetNode());
    earthRoot->addChild(CTransient::GetDefault(_model)->GetNode());
    earthRoot->addCullCallback(
        new NearPlaneFloor(dynamic_cast<Map3DManipulator*>(_viewer->getCameraManipulator())));
}

void CGlobeViewPort::FlyToStart()
{
    auto* manipulator = dynamic_cast<Map3DManipulator*>(_viewer->getCameraManipulator());
    const osgEarth::MapNode* mapNode = _model->GetMapNode();
    if (!manipulator || !mapNode)
        return;
    // Both viewpoints share one position, so going home leads back to where the opening flight
    // ends. Only the flight takes time; home is reached with a duration of zero.
    manipulator->setHomeViewpoint(startViewpoint("Home", *mapNode), 0.0);
    manipulator->setViewpoint(startViewpoint("Bei jing", *mapNode), kStartFlightSeconds);
}
