#include "globeview/GlobeViewer.h"

#include <osg/GLObjects>
#include <osgViewer/Renderer>

#include <utility>

namespace {

class AwaitableRenderer : public osgViewer::Renderer
{
public:
    explicit AwaitableRenderer(osg::Camera* camera) : osgViewer::Renderer(camera) {}

    /// Two scene views go round between cull and draw. Whoever holds both knows that neither is being drawn.
    void waitUntilIdle()
    {
        for (osgUtil::SceneView* sceneView : {_availableQueue.takeFront(), _availableQueue.takeFront()})
            if (sceneView)
                _availableQueue.add(sceneView);
    }
};

} // namespace

GlobeViewer::GlobeViewer()
{
    // It would pin the render thread, which all views share, to one processor.
    setUseConfigureAffinity(false);
    getCamera()->setRenderer(GlobeViewer::createRenderer(getCamera()));
}

bool GlobeViewer::canDraw() const
{
    // With a keystone or stereo set-up, slave cameras have the context.
    const bool hasContext = getCamera()->getGraphicsContext() || getNumSlaves() > 0;
    return hasContext && !done();
}

void GlobeViewer::finishDrawing()
{
    if (!areThreadsRunning())
        return;
    Cameras cameras;
    getCameras(cameras);
    for (osg::Camera* camera : cameras)
        if (auto* renderer = dynamic_cast<AwaitableRenderer*>(camera->getRenderer()))
            renderer->waitUntilIdle();
}

void GlobeViewer::closeGraphics(bool windowVanished)
{
    stopDrawing(windowVanished);
    closeWindows();
}

void GlobeViewer::stopDrawing(bool windowVanished)
{
    if (std::exchange(_drawingStopped, true))
        return;
    finishDrawing();
    setDone(true);
    stopThreading();

    Contexts contexts;
    getContexts(contexts, /*onlyValid=*/false);
    for (osg::GraphicsContext* context : contexts) {
        // Made current on a window that is gone, Mesa's software renderer finds the window empty and blits
        // the last picture into a buffer of no size, which a build of Mesa with its checks on aborts. The
        // context's GL objects are left to the context then.
        osg::State* state = context->getState();
        if (!windowVanished && state && context->isRealized() && context->makeCurrent()) {
            for (osg::Camera* camera : context->getCameras())
                camera->releaseGLObjects(state);
            state->releaseGLObjects();
            osg::deleteAllGLObjects(state->getContextID());
            context->releaseContext();
        }
        // This releases what the cameras' scenes hold for the context, and frees the context's number.
        context->close(/*callCloseImplementation=*/false);
        if (windowVanished) {
            // Closing the connection ends Mesa's rasteriser threads. If a picture reaches them as they are
            // told to end, one of them leaves while the others wait for it for ever, and that still happens
            // when the context has been finished first. So the connection stays open until the process
            // ends, and with it the context, its idle threads and its buffers, of one pixel. A viewer closes
            // the contexts of its cameras as it goes.
            context->ref();
            const osg::GraphicsContext::Cameras cameras = context->getCameras();
            for (osg::Camera* camera : cameras)
                camera->setGraphicsContext(nullptr);
        } else {
            _windowsToClose.emplace_back(context);
        }
    }
}

void GlobeViewer::closeWindows()
{
    for (const osg::ref_ptr<osg::GraphicsContext>& context : std::exchange(_windowsToClose, {}))
        context->closeImplementation();
}

void GlobeViewer::realize()
{
    // Realising restarts the process's clock, by which the cameras of the other views fly.
    const osg::Timer_t startTick = osg::Timer::instance()->getStartTick();
    osgViewer::Viewer::realize();
    osg::Timer::instance()->setStartTick(startTick);
}

void GlobeViewer::stopThreading()
{
    if (!areThreadsRunning())
        return;
    osgViewer::Viewer::stopThreading();

    // That passes over the context of a window which another program has destroyed.
    Contexts contexts;
    getContexts(contexts, /*onlyValid=*/false);
    for (osg::GraphicsContext* context : contexts) {
        if (context->valid())
            continue;
        for (osg::Camera* camera : context->getCameras())
            if (osg::GraphicsOperation* renderer = camera->getRenderer())
                renderer->release();
        context->setGraphicsThread(nullptr);
    }
}

osg::GraphicsOperation* GlobeViewer::createRenderer(osg::Camera* camera)
{
    camera->setStats(new osg::Stats("Camera"));
    return new AwaitableRenderer(camera);
}
