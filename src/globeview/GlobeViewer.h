#pragma once

#include <osgViewer/Viewer>

#include <vector>

/// A viewer that shares its process and its render thread with others, and draws in a window that is not
/// its own. Render thread, or a pause of it.
class GlobeViewer : public osgViewer::Viewer
{
public:
    /// The name of each thread that closes the connection of a window that another program has destroyed.
    static constexpr const char* kLateCloseThreadName = "window-close";

    GlobeViewer();

    /// Whether the view's window got an OpenGL context.
    bool hasGraphicsContext() const;
    /// Without a graphics context, frame() would open a window of its own.
    bool canDraw() const;

    /// The draw thread is still at work when frame() returns. This waits until it has left the scene.
    void finishDrawing();

    /// Ends the draw thread and lets go of the window, for good: stopDrawing, then closeWindows. A window
    /// that another program has destroyed is not drawn in again.
    void closeGraphics(bool windowVanished = false);

    /// Ends the draw thread and releases the GL objects of the scene, some of which the other views share.
    /// Render thread, or a pause of it. Later calls do nothing.
    void stopDrawing(bool windowVanished);
    /// After stopDrawing, closes the windows' connections. The driver may take its time over that, and it
    /// touches nothing of the other views, so the render thread need not be paused for it. The connection of
    /// a window that another program has destroyed is closed later, on a thread of its own: the driver may
    /// never come back from that.
    void closeWindows();

    void realize() override;
    void stopThreading() override;

protected:
    ~GlobeViewer() override = default;

    osg::GraphicsOperation* createRenderer(osg::Camera* camera) override;

private:
    bool _drawingStopped = false;
    std::vector<osg::ref_ptr<osg::GraphicsContext>> _windowsToClose;
    std::vector<osg::ref_ptr<osg::GraphicsContext>> _vanishedWindowsToClose;
};
