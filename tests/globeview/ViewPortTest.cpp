/*
 * Tests globe views with a real window, render thread and input queue: creation, sizes, messages,
 * picking, clipping, and how tools and the camera share the input. Most tests open a view through
 * the fixture, read and change it between frames with beforeNextFrame, and compare the results on
 * the test's own thread. Pointer adds simulated input and a camera clock that the test moves by
 * hand, so the gesture tests must advance it for flights and held zooms to go on. A few tests
 * exercise a handler, a window or a tool without opening a view.
 */
#include "earth/geo/GeoPoint.h"
#include "earth/terrain/MapNode.h"
#include "globeview/CGlobePrimitiveTool.h"
#include "globeview/DoubleClickHandler.h"
#include "globeview/GlobeMessages.h"
#include "globeview/IGlobeViewFactory.h"
#include "globeview/Projection.h"
#include "globeview/TestHost.h"
#include "globeview/Veltrix.h"
#include "globeview/Win32SingleWindow.h"
#include "helpers/PathUtil.h"
#include "host/tools/COperatorManager.h"
#include "manipulator/Map3DManipulator.h"
#include "platform/Utf8.h"
#include "support/CapturedLog.h"
#include "support/Desktop.h"

#include <gmock/gmock.h>
#include <osg/ShapeDrawable>
#include <osgUtil/LineSegmentIntersector>

#include <atomic>
#include <functional>
#include <memory>

#include <X11/Xlib.h>

using namespace kvx::views::view;
using namespace osgEarth;
using support::pumpUntil;

namespace {

using ViewPort = TestHost;

// Reads the projection between two frames, on the thread that draws with it. The check for a
// normal number rejects zero, infinity and NaN, so an empty window must not leave a degenerate
// projection.
double aspectOf(CGlobeViewPort& view)
{
    double fieldOfView = 0.0, aspect = 0.0, zNear = 0.0, zFar = 0.0;
    TestHost::beforeNextFrame(view, [&] {
        view.GetViewer()->getCamera()->getProjectionMatrixAsPerspective(fieldOfView, aspect, zNear, zFar);
        EXPECT_TRUE(std::isnormal(aspect));
    });
    return aspect;
}

// Puts the camera at the viewpoint, lets the tiles load, then picks the middle of the 160 by 120
// client area. Its settle moves no clock on, so under a Pointer the change of viewpoint has to be
// over without the clock's help.
osg::Vec3f groundAtCentreFrom(CGlobeViewPort& view, const Viewpoint& viewpoint)
{
    auto& camera = dynamic_cast<Util::Map3DManipulator&>(*view.GetViewer()->getCameraManipulator());
    TestHost::beforeNextFrame(view, [&] { camera.setViewpoint(viewpoint); });
    TestHost::settle(view);
    osg::Vec3f point;
    TestHost::beforeNextFrame(view, [&] { view.GetWorldPoint(80.0f, 60.0f, point); });
    return point;
}

/// Later than any time of the real clock that the camera read before: its clock only goes forward.
constexpr double kCameraClockStart = 1e4;

/// What a test needs to move a view's pointer and see what the camera makes of it. The camera's clock stands
/// still but when the test moves it on: a flight or a held zoom runs its course in it, however slow the
/// frames.
struct Pointer
{
    // The view must be open, as its viewer, camera and window are taken here. A manipulator or a
    // context of another type makes the casts to references throw.
    explicit Pointer(CGlobeViewPort& view)
        : camera(dynamic_cast<Util::Map3DManipulator&>(*view.GetViewer()->getCameraManipulator())),
          input(
              *dynamic_cast<osgViewer::GraphicsWindow&>(*view.GetViewer()->getCamera()->getGraphicsContext())
                   .getEventQueue()),
          operators(*kvx::views::tool::COperatorManager::GetInst()),
          _view(view)
    {
        // The view outlives the test, and its camera reads the clock to the end.
        TestHost::beforeNextFrame(view,
                                  [this, now = _now] { camera.setClock([now] { return now->load(); }); });
    }

    /// In one frame, and lets the next one pass too.
    void send(const std::function<void()>& events) const
    {
        TestHost::beforeNextFrame(_view, events);
        // Runs only when the following frame is due, so the frame that took the events is over
        // once send returns, and the caller can read its effect.
        TestHost::beforeNextFrame(_view);
    }

    /// The camera's matrix and its distance to the focal point, between two frames.
    std::pair<osg::Matrixd, double> place() const
    {
        std::pair<osg::Matrixd, double> matrixAndRange;
        TestHost::beforeNextFrame(_view, [&] {
            matrixAndRange = {camera.getMatrix(), camera.getDistance()};
        });
        return matrixAndRange;
    }

    /// Lets the tiles come, and the flights that they start end.
    void settle() const
    {
        // Each frame adds a thirtieth of a second, so a flight of 3 s ends after some 90 frames.
        // With the clock at rest, a flight would keep the view busy until the wait gave up.
        TestHost::settle(_view, [now = _now] { *now = *now + 1.0 / 30.0; });
    }

    /// Over a few frames.
    void wait(double seconds) const
    {
        // The time comes in eight equal steps: wait(1.0) adds 0.125 s before each frame. A wait of
        // 0 leaves the clock alone but still lets the frames pass.
        for (int frame = 0; frame < 8; ++frame)
            TestHost::beforeNextFrame(_view, [&] { *_now = *_now + seconds / 8.0; });
    }

    Util::Map3DManipulator& camera;
    osgGA::EventQueue& input;
    kvx::views::tool::COperatorManager& operators;

private:
    CGlobeViewPort& _view;
    // Shared with the clock function that the camera keeps, so the value stays alive after this
    // object is gone.
    const std::shared_ptr<std::atomic<double>> _now =
        std::make_shared<std::atomic<double>>(kCameraClockStart);
};

TEST(ModuleStart, ComesAfterTheOtherStaticsInAProgramThatLinksTheObjects)
{
    EXPECT_EQ(PathUtil::getApplicationPath(), support::builtFile("bin"));
}

TEST_F(ViewPort, IsMadeOnlyForAUsablePlace)
{
    ViewGroup group;
    // Three places that will not do, in turn: no default group, a group without any view info, and
    // a group whose only info was made with false.
    ViewGroup::SetDefaultViewGroup(nullptr);
    EXPECT_FALSE(IGlobeViewFactory::CreateView(L"any.earth"));
    ViewGroup::SetDefaultViewGroup(&group);
    EXPECT_FALSE(IGlobeViewFactory::CreateView(L"any.earth"));
    group.AddViewInfo(std::make_unique<CViewInfo>(false));
    EXPECT_FALSE(IGlobeViewFactory::CreateView(L"any.earth"));
    // The same refusal by way of the open function: AddView is not reached, so the fixture has no
    // active view.
    OnGisOpenFile(L"any.earth");
    EXPECT_FALSE(GetActiveViewPort());
}

TEST_F(ViewPort, IsHarmlessBeforeItIsCreated)
{
    // The view never gets a window in this test, so the test owns it and deletes it itself,
    // without Destroy.
    const std::unique_ptr<IOsgViewPort> view(
        dynamic_cast<IOsgViewPort*>(IGlobeViewFactory::CreateView(nullptr)));
    EXPECT_TRUE(veltrix::CheckIsGisViewPort(view.get()));
    EXPECT_FALSE(veltrix::CheckIsGisViewPort(nullptr));
    EXPECT_EQ(view->GetViewInfo(), _viewGroup.GetViewInfo(0));

    EXPECT_FALSE(view->Create(0));
    EXPECT_FALSE(view->GetEarthRoot() || view->GetDesignRoot() || view->GetViewer() ||
                 view->GetViewSetting());
    // Three different values, so that a write to any one of them would show.
    osg::Vec3f point(1, 2, 3);
    view->GetWorldPoint(0, 0, point);
    EXPECT_EQ(point, osg::Vec3f(1, 2, 3));
}

TEST_F(ViewPort, IsNotCreatedWhenItsWindowCanGetNoOpenGLContext)
{
    const support::CapturedLog log;
    // A first view that draws a frame proves that a context can be had here, before the test takes
    // that away.
    beforeNextFrame(open());
    const auto createsAView = [&] {
        IViewPort* view =
            IGlobeViewFactory::CreateView(utf8::toWide(_folder.write("bare.earth", kBareGlobe)).c_str());
        const bool created = view->Create(_window.GetSafeHwnd());
        // Destroy is called whether or not Create succeeded. The view is not deleted here as well.
        view->Destroy();
        return created;
    };

    // Every other program may have taken the X server's last connections.
    std::vector<Display*> otherClients;
    // Opens connections until the server refuses one, which leaves none for the view's window.
    while (Display* client = XOpenDisplay(nullptr))
        otherClients.push_back(client);
    EXPECT_FALSE(createsAView());
    for (Display* client : otherClients)
        XCloseDisplay(client);

    // A host's connection may be open already when DISPLAY names a display that does not answer.
    const std::string display = std::getenv("DISPLAY");
    // The old value was copied into a string first, because setenv may invalidate what getenv
    // returned. It is put back before the last attempt.
    setenv("DISPLAY", ":65000", 1);
    EXPECT_FALSE(createsAView());
    setenv("DISPLAY", display.c_str(), 1);

    // One warning for each of the two failed attempts.
    EXPECT_THAT(log.warnings(), testing::Contains(testing::HasSubstr("gets no OpenGL context")).Times(2));
    // With the connections closed and DISPLAY restored, a view can be created again, so the
    // failures have left nothing that stands in its way.
    EXPECT_TRUE(createsAView());
}

TEST_F(ViewPort, AnnouncesItsSceneAndAnswersItsMessages)
{
    UINT announced = 0;
    AfxGetThread()->SetThreadMessageHandler([&](const MSG& message) { announced = message.message; });
    CGlobeViewPort& view = open();
    EXPECT_TRUE(pumpUntil([&] { return announced == 2026; }));
    // The handler writes to a local variable, so it has to go before the test returns.
    AfxGetThread()->SetThreadMessageHandler(nullptr);

    CGlobeViewPort* answer = nullptr;
    // A request without an address to write the answer to must be harmless.
    SendMessage(view.GetHWnd(), WM_GIS_GET_VIEWPORT, 0);
    // The parameter carries the address of a pointer, which the view fills in before SendMessage
    // returns.
    SendMessage(view.GetHWnd(), WM_GIS_GET_VIEWPORT, reinterpret_cast<WPARAM>(&answer));
    EXPECT_EQ(answer, &view);

    // Takes the focus away first, so that the check below shows that moving the view gives it the
    // focus.
    _window.SetFocus();
    // The negative left edge checks that the packed halves keep their sign.
    SendMessage(view.GetHWnd(), WM_GIS_MOVE_VIEW, PackWords(-10, 20), PackWords(300, 200));
    const CRect rect = view.GetWindowRect();
    EXPECT_EQ(std::tuple(rect.left, rect.top, rect.Width(), rect.Height()), std::tuple(-10, 20, 300, 200));
    EXPECT_EQ(CWnd::GetFocus(), &view);

    kvx::views::tool::COperatorManager::GetInst()->SetCurCursor(HCURSOR::Hand);
    // The view now covers x from -10 to 290 and y from 20 to 220, so this point lies over it.
    support::xdotool("mousemove 50 50");
    EXPECT_TRUE(pumpUntil([] { return GetCursor() == HCURSOR::Hand; }));
}

TEST_F(ViewPort, KeepsThePicturesAspectThroughEmptySizes)
{
    CGlobeViewPort& view = open();
    // The border takes two pixels from each side length, and an empty side counts as one pixel:
    // 162 by 122 gives 160 / 120, 0 by 0 gives 1 / 1, 102 by 0 gives 100 / 1, and 102 by 202 gives
    // 100 / 200.
    for (const auto& [width, height, aspect] :
         {std::tuple{162, 122, 4.0 / 3.0}, {0, 0, 1.0}, {102, 0, 100.0}, {102, 202, 0.5}}) {
        SendMessage(view.GetHWnd(), WM_GIS_MOVE_VIEW, 0, PackWords(width, height));
        // Polled, since the new size may reach the camera some frames after the message returns.
        EXPECT_TRUE(pumpUntil([&, aspect = aspect] { return std::abs(aspectOf(view) - aspect) < 1e-9; }))
            << aspect;
    }
}

TEST_F(ViewPort, StaysOpenAndEmptyWhenItsMapIsMissing)
{
    const support::CapturedLog log;
    CGlobeViewPort& view = openFile(_folder.file("missing.earth"));
    EXPECT_FALSE(view.GetEarthRoot());
    EXPECT_THAT(log.text(), testing::HasSubstr("missing.earth"));
    // Two more frames must still pass without a map, each with a usable projection.
    aspectOf(view);
    aspectOf(view);
}

TEST_F(ViewPort, FindsTheGroundInTheSouthernHemisphere)
{
    const osg::Vec3f point = groundAtCentreFrom(open(), Viewpoint("", 20.0, -30.0, 0.0, 0.0, -89.0, 1e6));
    osg::Vec3d expected;
    // This call takes the latitude first and in radians, while the viewpoint above takes the
    // longitude first and in degrees.
    osg::EllipsoidModel().convertLatLongHeightToXYZ(osg::DegreesToRadians(-30.0), osg::DegreesToRadians(20.0),
                                                    0.0, expected.x(), expected.y(), expected.z());
    // The tolerance is between four and five pixels. A latitude with the wrong sign would miss by
    // 60 degrees, which is thousands of kilometres.
    EXPECT_LT((point - expected).length(), 20e3) << "a pixel is 4.5 km";
}

TEST_F(ViewPort, GivesGroundBelowZeroOnAProjectedMapTheHeightOfTheFocalPoint)
{
    CGlobeViewPort& view = open(R"(<map type="projected"><options>
        <profile srs="EPSG:32617" xmin="400000" ymin="4000000" xmax="410000" ymax="4010000"/>
        <terrain vertical_offset="-50"/></options></map>)");
    auto& camera = dynamic_cast<Util::Map3DManipulator&>(*view.GetViewer()->getCameraManipulator());
    // Terrain avoidance could move the camera. Without it, the focal point stays at the height
    // given below, well above the lowered ground.
    beforeNextFrame(view, [&] { camera.getSettings()->setTerrainAvoidanceEnabled(false); });

    Viewpoint viewpoint("", 0.0, 0.0, 0.0, 0.0, -89.0, 5000.0);
    // Replaces the focal point from the constructor with one in the map's own metres: the middle
    // of the profile, 70 m up.
    viewpoint.focalPoint() = GeoPoint(SpatialReference::get("EPSG:32617"), 405000.0, 4005000.0, 70.0);
    const osg::Vec3f point = groundAtCentreFrom(view, viewpoint);
    EXPECT_NEAR(point.x(), 405000.0, 50.0);
    // The height has to be the focal point's 70 m, not the -50 m of the terrain's offset.
    EXPECT_NEAR(point.z(), 70.0, 0.01);
}

TEST_F(ViewPort, KeepsTheNearPlaneOffAnEyeInsideTheScenesBounds)
{
    CGlobeViewPort& view = open();
    // The eye stands 300 m from the ground point. The box added below reaches 500 m from that
    // point along each axis, so it encloses the eye.
    const osg::Vec3f ground = groundAtCentreFrom(view, Viewpoint("", 0.0, 0.0, 0.0, 0.0, -45.0, 300.0));
    beforeNextFrame(
        view, [&] { view.GetDesignRoot()->addChild(new osg::ShapeDrawable(new osg::Box(ground, 1000.0f))); });

    // A second call, so that a frame with the box in the scene has been drawn before the near
    // plane is read.
    beforeNextFrame(view, [&] {
        const double zNear = Projection::of(*view.GetViewer()->getCamera())->zNear;
        EXPECT_NEAR(zNear, 1.0, 0.1);
    });
}

TEST(DoubleClick, IsASecondPressOfTheSameButtonSoonAndNearby)
{
    using Input = osgGA::GUIEventAdapter;
    const osg::ref_ptr<osgGA::EventQueue> queue = new osgGA::EventQueue;
    const osg::ref_ptr<DoubleClickHandler> handler = new DoubleClickHandler;
    // Feeds one press to the handler, which marks a double click by changing the type of the event
    // itself. Times are in seconds and are passed in, so nothing here waits.
    const auto isDouble = [&](float x, int button, double time) {
        Input* press = queue->mouseButtonPress(x, 0.0f, button, time);
        handler->handle(press, nullptr, nullptr);
        return press->getEventType() == Input::DOUBLECLICK;
    };

    EXPECT_FALSE(isDouble(10, 1, 1.0));
    // Two pixels and 0.2 s after the first press, with the same button.
    EXPECT_TRUE(isDouble(12, 1, 1.2));
    EXPECT_FALSE(isDouble(12, 1, 1.4)) << "a third press starts anew";
    // From here on, each press differs from the one before it in one respect: 1.0 s later, then 28
    // pixels away, then button 3 in place of 1.
    EXPECT_FALSE(isDouble(12, 1, 2.4)) << "too late";
    EXPECT_FALSE(isDouble(40, 1, 2.5)) << "too far";
    EXPECT_FALSE(isDouble(40, 3, 2.6)) << "another button";
}

TEST(SingleWindow, CorrectsTheAspectAndGivesAKeystoneThatHasNoFilesADefaultOne)
{
    support::usePrivateDesktop();
    for (const bool keystone : {false, true}) {
        const osg::ref_ptr<osgViewer::Viewer> viewer = new osgViewer::Viewer;
        const osg::ref_ptr<osg::DisplaySettings> settings = new osg::DisplaySettings;
        settings->setKeystoneHint(keystone);
        viewer->setDisplaySettings(settings);
        osg::Camera& camera = *viewer->getCamera();
        camera.setProjectionMatrixAsPerspective(30.0, 1.0, 1.0, 1000.0);
        // This element is the cotangent of half the field of view, divided by the aspect. Going
        // from an aspect of 1 to 80 / 60 therefore multiplies it by 0.75.
        const double xScale = camera.getProjectionMatrix()(0, 0);

        const osg::ref_ptr<Win32SingleWindow> window = new Win32SingleWindow(0, 0, 80, 60, 0);
        window->configureWindow(viewer, /*window=*/0);

        if (!keystone) { // which sets a projection of its own
            EXPECT_DOUBLE_EQ(camera.getProjectionMatrix()(0, 0), xScale * 0.75) << "60 / 80 of the width";
        }
        // The settings held no keystone before, so the one found here was added while the window
        // was configured.
        EXPECT_EQ(settings->getKeystones().size(), keystone ? 1u : 0u);

        // A keystone is drawn through slave cameras, which take over the master's context.
        osgViewer::Viewer::Contexts contexts;
        viewer->getContexts(contexts);
        ASSERT_EQ(contexts.size(), 1u) << keystone;
        EXPECT_EQ(viewer->getNumSlaves() > 0, keystone);
        contexts.front()->close();
    }
}

TEST(GlobePrimitiveTool, LeavesThePointerAloneAndSharesItsNodesWithCopies)
{
    const osg::ref_ptr<MapNode> mapNode = new MapNode;
    // The baseline for the counts below, which includes the reference held here.
    const int ownReferences = mapNode->referenceCount();
    {
        CGlobePrimitiveTool tool(1, 2);
        tool._BeginDynamics(); // in which the base class takes all three
        EXPECT_FALSE(tool._OnDataButton({}) || tool._OnModelMotion({}) || tool._OnModelDragging({}));
        EXPECT_TRUE(tool._OnResetButton({})) << "which ends the dynamics";
        EXPECT_FALSE(tool._OnResetButton({})) << "with nothing left to reset";

        tool.SetMapNode(mapNode);
        tool.SetRootNode(new osg::Group);
        // The copy takes a reference of its own to the map node, hence the two above the baseline:
        // the tool's and the copy's. Both see the same root node.
        const CGlobePrimitiveTool copy = tool;
        EXPECT_EQ(copy.GetRootNode(), tool.GetRootNode());
        EXPECT_EQ(mapNode->referenceCount(), ownReferences + 2);
    }
    // The tool and its copy have left their scope and must have given both references back.
    EXPECT_EQ(mapNode->referenceCount(), ownReferences);
}

} // namespace

TEST_F(ViewPort, LeavesTheRightButtonToTheCameraUnderAGlobeTool)
{
    CGlobeViewPort& view = open();
    const Pointer pointer(view);
    CGlobePrimitiveTool tool(0, 0);
    // The tool lives on this function's stack, so the manager has to let go of it before the test
    // returns, which the last line sees to.
    beforeNextFrame(view, [&] { pointer.operators.SetActiveTool(&tool); });
    const auto distance = [&] {
        double metres = 0.0;
        beforeNextFrame(view, [&] { metres = pointer.camera.getDistance(); });
        return metres;
    };
    // Its window puts y downwards, a view's point upwards; the client area is 160 by 120 pixels.
    const osg::Vec2f aside(110.0f, 40.0f);

    // Once in each hemisphere, looking straight down from 20 km.
    for (const double latitude : {40.0, -33.0}) {
        groundAtCentreFrom(view, Viewpoint("", 116.0, latitude, 0.0, 0.0, -90.0, 20000.0));
        osg::Vec3f pointed;
        // Turns the y of the window into that of the view: 120 - 40 = 80.
        beforeNextFrame(view, [&] { view.GetWorldPoint(aside.x(), 120.0f - aside.y(), pointed); });

        // A double click of the right button flies away from the point clicked.
        const double range = distance();
        // Both clicks go into one frame, so a slow frame cannot pull them apart.
        pointer.send([&] {
            for (int i = 0; i < 2; ++i) {
                pointer.input.mouseButtonPress(aside.x(), aside.y(), 3);
                pointer.input.mouseButtonRelease(aside.x(), aside.y(), 3);
            }
        });
        pointer.wait(1.5);
        // This settle does not move the camera's clock, so the flight must be over within the 1.5
        // s given above.
        settle(view);
        osg::Vec3d focalPoint;
        beforeNextFrame(view, [&] { pointer.camera.getViewpoint().focalPoint()->toWorld(focalPoint); });
        // From a range of 20000 m the flight has to end at 50000 m.
        EXPECT_NEAR(distance() / range, 2.5, 1e-6) << latitude;
        EXPECT_LT((focalPoint - osg::Vec3d(pointed)).length(), 500.0) << latitude;

        // A right drag zooms from where it was pressed, whatever the drag before it.
        std::vector<double> zoomed;
        // The same right drag twice, first on its own and then after a left pan that ends at y =
        // 100.
        for (const bool afterPan : {false, true}) {
            if (afterPan) {
                pointer.send([&] { pointer.input.mouseButtonPress(80.0f, 60.0f, 1); });
                pointer.send([&] { pointer.input.mouseMotion(80.0f, 100.0f); });
                pointer.send([&] { pointer.input.mouseButtonRelease(80.0f, 100.0f, 1); });
            }
            const double before = distance();
            pointer.send([&] { pointer.input.mouseButtonPress(80.0f, 60.0f, 3); });
            pointer.send([&] { pointer.input.mouseMotion(80.0f, 64.0f); });
            // The button stays down for half a second of the camera's clock, in which the zoom
            // goes on.
            pointer.wait(0.5);
            pointer.send([&] { pointer.input.mouseButtonRelease(80.0f, 64.0f, 3); });
            // A relative change, so the two drags compare even if they start from different
            // ranges.
            zoomed.push_back(distance() / before - 1.0);
        }
        EXPECT_GT(std::abs(zoomed[0]), 0.005) << latitude;
        // A drag of 4 pixels that was measured from the end of the pan would count as 36 pixels,
        // from 100 to 64, and zoom far more than the first one did.
        EXPECT_LT(std::abs(zoomed[1]), 2.0 * std::abs(zoomed[0])) << latitude;
    }
    beforeNextFrame(view, [&] { pointer.operators.SetActiveTool(nullptr); });
}

namespace {

/// Draws a preview from its first point on, as a host's drawing tools do.
class PreviewingTool : public CGlobePrimitiveTool
{
public:
    PreviewingTool() : CGlobePrimitiveTool(0, 0) {}

    // Starts the dynamics on the first press, so that a later reset press has something to end.
    // Returning true claims the press for the tool.
    bool _OnDataButton(const ButtonEvent&) override
    {
        _BeginDynamics();
        return true;
    }
};

} // namespace

TEST_F(ViewPort, GivesTheCameraNothingOfAPressThatEndsAToolsPreview)
{
    CGlobeViewPort& view = open();
    const Pointer pointer(view);
    PreviewingTool tool;
    // One click, then a motion with no button down: the state in which a drawing tool shows its
    // preview. Each step gets a frame of its own.
    const auto preview = [&] {
        pointer.send([&] { pointer.input.mouseButtonPress(60.0f, 60.0f, 1); });
        pointer.send([&] { pointer.input.mouseButtonRelease(60.0f, 60.0f, 1); });
        pointer.send([&] { pointer.input.mouseMotion(70.0f, 50.0f); });
    };
    // Its window puts y downwards; the client area is 160 by 120 pixels.
    const osg::Vec2f aside(110.0f, 40.0f);

    groundAtCentreFrom(view, Viewpoint("", -70.65, -33.45, 0.0, 0.0, -90.0, 20000.0));
    // A pan, which the camera takes, before the tool comes.
    pointer.send([&] { pointer.input.mouseButtonPress(80.0f, 60.0f, 1); });
    pointer.send([&] { pointer.input.mouseMotion(80.0f, 100.0f); });
    pointer.send([&] { pointer.input.mouseButtonRelease(80.0f, 100.0f, 1); });
    // Lets whatever motion the pan started run out, so that it cannot be mistaken for an effect of
    // the gestures below.
    pointer.wait(1.0);
    beforeNextFrame(view, [&] { pointer.operators.SetActiveTool(&tool); });

    const std::pair<const char*, std::function<void()>> gestures[] = {
        {"a right double click",
         [&] {
             pointer.send([&] {
                 for (int i = 0; i < 2; ++i) {
                     pointer.input.mouseButtonPress(aside.x(), aside.y(), 3);
                     pointer.input.mouseButtonRelease(aside.x(), aside.y(), 3);
                 }
             });
             // Long enough for a flight to show, had the camera taken the double click.
             pointer.wait(2.0);
         }},
        {"a right drag",
         [&] {
             pointer.send([&] { pointer.input.mouseButtonPress(80.0f, 60.0f, 3); });
             pointer.send([&] { pointer.input.mouseMotion(80.0f, 62.0f); });
             // Held for a second, so that even a zoom from a drag of two pixels would add up to a
             // visible change.
             pointer.wait(1.0);
             pointer.send([&] { pointer.input.mouseButtonRelease(80.0f, 62.0f, 3); });
             // A further second brings out any motion that goes on after the release.
             pointer.wait(1.0);
         }},
    };
    for (const auto& [name, gesture] : gestures) {
        // Each gesture ends the preview, so the next one needs a new one. The camera's place is
        // read only afterwards, so that the preview's own clicks do not count.
        preview();
        const auto [before, range] = pointer.place();
        gesture();
        const auto [after, newRange] = pointer.place();
        // A zoom, a flight and a pan would each move the eye, so comparing its position to the
        // millimetre covers them all. The ranges only help to read a failure.
        EXPECT_LT((after.getTrans() - before.getTrans()).length(), 1e-3)
            << name << ": the range went from " << range << " m to " << newRange << " m";
    }
    beforeNextFrame(view, [&] { pointer.operators.SetActiveTool(nullptr); });
}

namespace {

/// Takes the release of every button, as a tool that opens a menu on the right one's does, and of every key.
class ReleasingTool : public CGlobePrimitiveTool
{
public:
    ReleasingTool() : CGlobePrimitiveTool(0, 0) {}

    // Takes only the key's release and lets the press through, so the camera starts a motion whose
    // end it is not told of by the key.
    bool _OnKeyTransition(const ButtonEvent&, int, bool isDown) override { return !isDown; }

    bool _OnResetButtonUp(const ButtonEvent&) override { return true; }
    bool _OnDataButtonUp(const ButtonEvent&) override { return true; }
    bool _OnModelEndDrag(const ButtonEvent&) override { return true; }
    // The middle button's release is claimed here, from the raw event, and its press is left to
    // the camera.
    bool Handled(const osgGA::GUIEventAdapter& input, IOsgViewPort&) override
    {
        return input.getEventType() == osgGA::GUIEventAdapter::RELEASE &&
               input.getButton() == osgGA::GUIEventAdapter::MIDDLE_MOUSE_BUTTON;
    }
};

} // namespace

TEST_F(ViewPort, EndsWhatTheCamerasPressBeganWhenAToolTakesTheRelease)
{
    CGlobeViewPort& view = open();
    const Pointer pointer(view);
    ReleasingTool tool;
    // The press and the motion go into one frame and the release into a later one, with the given
    // time on the clock between them. The drag runs along y from the middle of the view.
    const auto drag = [&](int button, float pixels, double seconds) {
        pointer.send([&] {
            pointer.input.mouseButtonPress(80.0f, 60.0f, button);
            pointer.input.mouseMotion(80.0f, 60.0f + pixels);
        });
        pointer.wait(seconds);
        pointer.send([&] { pointer.input.mouseButtonRelease(80.0f, 60.0f + pixels, button); });
    };
    groundAtCentreFrom(view, Viewpoint("", -70.65, -33.45, 0.0, 0.0, -60.0, 20000.0));
    beforeNextFrame(view, [&] { pointer.operators.SetActiveTool(&tool); });

    // With the clock standing still, a drag that is released in its own frame is thrown.
    const std::pair<const char*, std::function<void()>> gestures[] = {
        {"a held right drag", [&] { drag(3, 20.0f, 1.0); }},
        {"a thrown left drag", [&] { drag(1, 30.0f, 0.0); }},
        {"a middle drag", [&] { drag(2, 20.0f, 0.5); }},
        {"the left arrow held",
         [&] {
             pointer.send([&] { pointer.input.keyPress(osgGA::GUIEventAdapter::KEY_Left); });
             pointer.wait(0.5);
             pointer.send([&] { pointer.input.keyRelease(osgGA::GUIEventAdapter::KEY_Left); });
         }},
    };
    for (const auto& [name, gesture] : gestures) {
        const osg::Matrixd before = pointer.place().first;
        gesture();
        const auto [released, range] = pointer.place();
        // Three seconds in which a zoom, a throw or an arrow key that was not ended would carry
        // the camera on.
        pointer.wait(3.0);
        const auto [after, rangeAfter] = pointer.place();

        // Guards the two checks below, which would pass without meaning if the camera had ignored
        // the gesture.
        EXPECT_NE(released, before) << name << " moves the camera";
        // The range is compared as a ratio, to one part in a thousand, and the eye's position to a
        // millimetre: the first shows a zoom that goes on, the second a pan or a turn as well.
        EXPECT_LT(std::abs(rangeAfter / range - 1.0), 1e-3) << name;
        EXPECT_LT((after.getTrans() - released.getTrans()).length(), 1e-3) << name;
    }
    beforeNextFrame(view, [&] { pointer.operators.SetActiveTool(nullptr); });
}

TEST_F(ViewPort, LeavesNoEyeUnderTheHillsWhereAFlightOrAJumpEnds)
{
    CGlobeViewPort& view = openFile(support::builtFile("data/sample.earth"));
    // The opening flight ends here by the real clock, before the Pointer below takes the clock
    // over and stops it.
    settle(view);
    groundAtCentreFrom(view, Viewpoint("", -70.65, -33.45, 1000.0, -25.0, -60.0, 3000.0));
    const Pointer pointer(view);
    // Measures the eye's height over the terrain with its sign, so that an eye under the ground
    // gives a negative number.
    const auto eyeOverGround = [&] {
        constexpr double kReach = 1e4;
        double metres = 0.0;
        beforeNextFrame(view, [&] {
            const osg::Vec3d eye = pointer.camera.getMatrix().getTrans();
            const osg::Vec3d up = osg::EllipsoidModel().computeLocalUpVector(eye.x(), eye.y(), eye.z());
            // The line starts 10 km above the eye and ends 10 km below it, so it meets the ground
            // whichever side of it the eye is on. The first intersection is the one nearest the
            // upper end.
            const osg::ref_ptr<osgUtil::LineSegmentIntersector> line =
                new osgUtil::LineSegmentIntersector(eye + up * kReach, eye - up * kReach);
            osgUtil::IntersectionVisitor visitor(line);
            // Only the terrain engine is visited, so nothing else in the scene can pass for
            // ground.
            MapNode::findMapNode(view.GetEarthRoot())->getTerrainEngine()->accept(visitor);
            // Without a hit the result is NaN, which fails every comparison, so missing ground
            // cannot pass as a good height.
            metres = line->containsIntersections()
                         ? (eye - line->getFirstIntersection().getWorldIntersectPoint()) * up
                         : std::numeric_limits<double>::quiet_NaN();
        });
        return metres;
    };
    // As the viewer's user types it: a height of 0, in hills more than 1200 m high. What the user looks at is
    // the ground there, from as far and as steeply as asked.
    const Viewpoint inTheHills("", -70.65, -33.45, 0.0, -25.0, -20.0, 3000.0);
    // Checks that heading, pitch and range are those asked for and that only the focal point's
    // height has changed. Both readings come from the same moment between frames, so they belong
    // to one place of the camera.
    const auto standsAsAsked = [&](const std::string& when) {
        Viewpoint seen;
        osg::Vec3f ground;
        beforeNextFrame(view, [&] {
            seen = pointer.camera.getViewpoint();
            view.GetWorldPoint(80.0f, 60.0f, ground);
        });
        EXPECT_NEAR(seen.heading()->as(Units::DEGREES), -25.0, 1e-6) << when;
        EXPECT_NEAR(seen.pitch()->as(Units::DEGREES), -20.0, 1e-6) << when;
        EXPECT_NEAR(seen.range()->as(Units::METERS), 3000.0, 1e-6) << when;
        // With the focal point left at height 0, the eye would stand 3000 m * sin 20° = 1026 m
        // high, inside hills of more than 1200 m. The focal point has to come up to the ground
        // instead.
        EXPECT_GT(seen.focalPoint()->z(), 1200.0) << when;
        osg::Vec3d focalPoint;
        seen.focalPoint()->toWorld(focalPoint);
        EXPECT_LT((focalPoint - osg::Vec3d(ground)).length(), 1.0) << when << ": at the middle of the view";
    };

    // First a flight of 3 s, then a jump to the same viewpoint.
    for (const double seconds : {3.0, 0.0}) {
        beforeNextFrame(view, [&] { pointer.camera.setViewpoint(inTheHills, seconds); });
        // Half a second more than the flight takes. For the jump, this half second is all the
        // clock moves.
        pointer.wait(seconds + 0.5);
        EXPECT_GT(eyeOverGround(), 29.0) << seconds << " s";
        standsAsAsked(std::to_string(seconds) + " s");
        // Tiles that arrive late can change the ground's height under the camera, so both checks
        // are made again once loading is over.
        pointer.settle();
        EXPECT_GT(eyeOverGround(), 29.0) << seconds << " s, and once the tiles have come";
        standsAsAsked(std::to_string(seconds) + " s, and once the tiles have come");
    }
}
