#include "platform/GraphicsDriver.h"

#include <dlfcn.h>

#include <X11/Xlib.h>

void KeepGraphicsDriverLoaded()
{
    dlopen("libgallium_dri.so", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

bool CanReachDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display)
        XCloseDisplay(display);
    return display != nullptr;
}

/// Stands in front of libX11's function, which leaves its results unwritten when the drawable has gone.
///
/// Mesa's software renderer asks for the size of the window that it draws in several times a frame. When
/// another program has destroyed the window, it goes on with whatever its stack held, allocates buffers of
/// that size, and often crashes. An empty size is no better: it corrupts the heap now and then. Given a
/// single pixel, it draws into buffers of that size, harmlessly.
///
/// This definition is the one found in every program that links this library, since linking it puts it ahead
/// of all that the program names, and in a host that loads the module with dlopen before it has loaded
/// libX11.
extern "C" __attribute__((visibility("default"))) Status
XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y, unsigned int* width,
             unsigned int* height, unsigned int* border, unsigned int* depth)
{
    using Function = Status(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*,
                            unsigned int*, unsigned int*);
    static auto* const original = reinterpret_cast<Function*>(dlsym(RTLD_NEXT, "XGetGeometry"));

    const Status found = original(display, drawable, root, x, y, width, height, border, depth);
    if (!found) {
        *root = 0;
        *x = *y = 0;
        *width = *height = 1;
        *border = *depth = 0;
    }
    return found;
}
