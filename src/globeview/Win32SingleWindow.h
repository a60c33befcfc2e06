#pragma once

#include "platform/Messages.h"

#include <osgViewer/View>

/// Gives a view an OpenGL context, and input, in a window that exists already. UI thread.
class Win32SingleWindow : public osgViewer::ViewConfig
{
public:
    /// A width or height below 1 is taken from the window.
    Win32SingleWindow(int x, int y, int width, int height, int screenNumber);

    void setWindowDecoration(bool decorated) { _windowDecoration = decorated; }

    /// Given no window, it opens one. On failure the view's camera is left without a context.
    void configureWindow(osgViewer::View* view, HWND window) const;

protected:
    ~Win32SingleWindow() override = default;

private:
    osg::ref_ptr<osg::GraphicsContext::Traits> createTraits(osg::DisplaySettings& settings,
                                                            HWND window) const;

    int _x;
    int _y;
    int _width;
    int _height;
    int _screenNumber;
    bool _windowDecoration = true;
    bool _overrideRedirect = false;
};
