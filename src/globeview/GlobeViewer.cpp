#include "globeview/GlobeViewer.h"

#include <osgViewer/Renderer>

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
    finishDrawing();
    setDone(true);
    stopThreading();

    Contexts contexts;
    getContexts(contexts, /*onlyValid=*/false);
    for (osg::GraphicsContext* context : contexts) {
        if (windowVanished) {
            // Made current on a window that is gone, Mesa's software renderer finds the window empty and
            // blits the last picture into a buffer of no size, which a build of Mesa with its checks on
            // aborts. The context's GL objects go with the context.
            context->close(/*callCloseImplementation=*/false);
            context->closeImplementation();
        } else {
            context->close();
        }
    }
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
