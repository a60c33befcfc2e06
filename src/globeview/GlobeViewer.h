#pragma once

#include <osgViewer/Viewer>

/// A viewer that shares its process and its render thread with others, and draws in a window that is not
/// its own. Render thread, or a pause of it.
class GlobeViewer : public osgViewer::Viewer
{
public:
    GlobeViewer();

    /// Without a graphics context, frame() would open a window of its own.
    bool canDraw() const;

    /// The draw thread is still at work when frame() returns. This waits until it has left the scene.
    void finishDrawing();

    /// Ends the draw thread and lets go of the window, for good. A window that another program has destroyed
    /// is not drawn in again.
    void closeGraphics(bool windowVanished = false);

    void realize() override;
    void stopThreading() override;

protected:
    ~GlobeViewer() override = default;

    osg::GraphicsOperation* createRenderer(osg::Camera* camera) override;
};
