#include "globeview/Win32SingleWindow.h"

#include "globeview/DoubleClickHandler.h"
#include "platform/CWnd.h"
#include "platform/GraphicsDriver.h"

#include <osgViewer/Keystone>

#include <algorithm>

#include <X11/Xlibint.h> // XESetWireToEvent
#include <osgViewer/api/X11/GraphicsWindowX11>
#undef min
#undef max

namespace {

using Traits = osg::GraphicsContext::Traits;

constexpr long kInputEvents = StructureNotifyMask | KeyPressMask | KeyReleaseMask | KeymapStateMask |
                              FocusChangeMask | EnterWindowMask | PointerMotionMask | ButtonPressMask |
                              ButtonReleaseMask;

void fillInSize(Traits& traits, HWND window)
{
    unsigned int width = 0;
    unsigned int height = 0;
    if (!window) {
        osg::GraphicsContext::getWindowingSystemInterface()->getScreenResolution(traits, width, height);
    } else if (const CWnd* ownWindow = CWnd::FromHandle(window)) {
        width = ownWindow->GetClientRect().Width();
        height = ownWindow->GetClientRect().Height();
    }

    // An empty window has one pixel, and so a finite aspect ratio from which a later resize can start.
    if (traits.width < 1)
        traits.width = std::max(1u, width);
    if (traits.height < 1)
        traits.height = std::max(1u, height);
}

osg::ref_ptr<osgViewer::GraphicsWindowX11> createGraphicsWindow(Traits& traits)
{
    osg::ref_ptr<osg::GraphicsContext> context = osg::GraphicsContext::createGraphicsContext(&traits);
    if (!context && traits.samples > 0) {
        // Not every X server offers multisampling, and jagged edges are better than no picture.
        traits.samples = traits.sampleBuffers = 0;
        context = osg::GraphicsContext::createGraphicsContext(&traits);
    }
    KeepGraphicsDriverLoaded();
    return dynamic_cast<osgViewer::GraphicsWindowX11*>(context.get());
}

Bool ignoreEvent(Display*, XEvent*, xEvent*)
{
    return False;
}

/// OSG asks for the events of the windows that it creates, but not for those of one that it inherits.
///
/// OSG answers a MapNotify by asking for the window's state until the window shows. When another program
/// has destroyed the window meanwhile, each answer is an error, and the render thread spins for ever. A
/// ConfigureNotify brings the same size, so the connection drops that event before OSG can read it.
void connectInput(osgViewer::View& view, osgViewer::GraphicsWindowX11& window)
{
    XESetWireToEvent(window.getEventDisplay(), MapNotify, ignoreEvent);
    XSelectInput(window.getEventDisplay(), window.getWindow(), kInputEvents);
    XSync(window.getEventDisplay(), False);

    const Traits& traits = *window.getTraits();
    window.getEventQueue()->getCurrentEventState()->setWindowRectangle(traits.x, traits.y, traits.width,
                                                                       traits.height);
    view.getEventHandlers().emplace_front(new DoubleClickHandler);
}

void fitCamera(osg::Camera& camera, const Traits& traits)
{
    double fieldOfView = 0.0, aspect = 0.0, zNear = 0.0, zFar = 0.0;
    if (camera.getProjectionMatrixAsPerspective(fieldOfView, aspect, zNear, zFar))
        camera.getProjectionMatrix() *= osg::Matrixd::scale(aspect * traits.height / traits.width, 1.0, 1.0);

    camera.setViewport(new osg::Viewport(0, 0, traits.width, traits.height));
    const GLenum buffer = traits.doubleBuffer ? GL_BACK : GL_FRONT;
    camera.setDrawBuffer(buffer);
    camera.setReadBuffer(buffer);
}

void applyKeystoneOrStereo(osgViewer::View& view, osg::DisplaySettings& settings)
{
    if (settings.getKeystoneHint()) {
        if (!settings.getKeystoneFileNames().empty())
            osgViewer::Keystone::loadKeystoneFiles(&settings);
        if (settings.getKeystones().empty())
            settings.getKeystones().emplace_back(new osgViewer::Keystone);
    }
    if (settings.getKeystoneHint() || (settings.getStereo() && settings.getUseSceneViewForStereoHint()))
        view.assignStereoOrKeystoneToCamera(view.getCamera(), &settings);
}

} // namespace

Win32SingleWindow::Win32SingleWindow(int x, int y, int width, int height, int screenNumber)
    : _x(x), _y(y), _width(width), _height(height), _screenNumber(screenNumber)
{}

void Win32SingleWindow::configureWindow(osgViewer::View* view, HWND window) const
{
    if (!osg::GraphicsContext::getWindowingSystemInterface()) {
        OSG_NOTICE << "SingleWindow::configure() : Error, no WindowSystemInterface available, cannot create "
                      "windows."
                   << std::endl;
        return;
    }

    osg::DisplaySettings& settings = *getActiveDisplaySetting(*view);
    const auto graphicsWindow = createGraphicsWindow(*createTraits(settings, window));
    if (!graphicsWindow)
        return;
    view->getCamera()->setGraphicsContext(graphicsWindow);
    OSG_INFO << "View::setUpViewOnSingleScreen - GraphicsWindow has been created successfully." << std::endl;

    connectInput(*view, *graphicsWindow);
    fitCamera(*view->getCamera(), *graphicsWindow->getTraits());
    applyKeystoneOrStereo(*view, settings);
}

osg::ref_ptr<Traits> Win32SingleWindow::createTraits(osg::DisplaySettings& settings, HWND window) const
{
    osg::ref_ptr<Traits> traits = new Traits(&settings);
    traits->readDISPLAY();
    traits->displayNum = std::max(0, traits->displayNum);
    traits->screenNum = _screenNumber;
    traits->x = _x;
    traits->y = _y;
    traits->width = _width;
    traits->height = _height;
    traits->windowDecoration = _windowDecoration;
    traits->overrideRedirect = _overrideRedirect;
    traits->doubleBuffer = true;
    if (window) {
        traits->inheritedWindowData = new osgViewer::GraphicsWindowX11::WindowData(window);
        traits->setInheritedWindowPixelFormat = true;
    }
    fillInSize(*traits, window);
    return traits;
}
