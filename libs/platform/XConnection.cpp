/*
 * Carries window operations to the X server over one Display, and turns the events that come back
 * into messages for the CWnd behind each handle. Operations that change a window end in XSync, so
 * their effect is in place for other connections when the call returns; the cursor is merely
 * flushed. The constructor silences the errors of vanished windows before any window is touched,
 * so a call on a dead handle fails or does nothing. The cursor is remembered together with the
 * window under the pointer, since X ties it to windows.
 */
#include "platform/XConnection.h"

#include "platform/CWnd.h"

#include <algorithm>

#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#undef max // a macro of Xlibint.h

namespace {

/// Has to precede every other use of Xlib in the process, hence at load.
[[maybe_unused]] const int threadsInitialised = XInitThreads();

/// A pixel is 0xRRGGBB on the true-colour screens that OpenGL needs.
constexpr unsigned long kRgbBits = 0xFFFFFF;

// StructureNotifyMask brings both ConfigureNotify and DestroyNotify; the enter and motion masks
// drive the cursor.
constexpr long kEvents =
    ExposureMask | StructureNotifyMask | FocusChangeMask | EnterWindowMask | PointerMotionMask;

/// Another program can destroy or hide a window at any moment, and Xlib's answer to the errors that follow
/// is to end the process. Unlike XSetErrorHandler, this concerns our own connection only.
void tolerateVanishedWindows(Display* display)
{
    // A converter that returns False keeps the error from the handler that would end the process.
    // The failed call still reports its failure, as XGetWindowAttributes does by returning 0.
    for (const int error : {BadWindow, BadDrawable, BadMatch})
        XESetWireToError(display, error, [](Display*, XErrorEvent*, xError*) { return False; });
}

/// X measures a window inside its border, and refuses an empty one.
unsigned int insideLength(int outerLength, int border)
{
    // An outer 100 with a border of 2 leaves 96. An outer 3 would leave -1 and is raised to 1
    // before the conversion to unsigned could make it huge.
    return std::max(1, outerLength - 2 * border);
}

/// X also tells a window when the focus goes to one of its children, or follows the pointer.
bool isFocusedItself(const XFocusChangeEvent& event)
{
    // The details left out are the virtual ones, for windows that the focus merely passes through,
    // and those about the pointer.
    return event.detail == NotifyAncestor || event.detail == NotifyInferior ||
           event.detail == NotifyNonlinear;
}

unsigned int glyphOf(HCURSOR cursor)
{
    switch (cursor) {
    case HCURSOR::Cross:
        return XC_crosshair;
    case HCURSOR::Hand:
        return XC_hand2;
    default:
        return XC_left_ptr;
    }
}

} // namespace

std::unique_ptr<XConnection> XConnection::open()
{
    Display* display = XOpenDisplay(nullptr);
    return std::unique_ptr<XConnection>(display ? new XConnection(display) : nullptr);
}

XConnection::XConnection(Display* display)
    : _display(display), _closeRequestAtom(XInternAtom(display, "WM_DELETE_WINDOW", False))
{
    tolerateVanishedWindows(display);
}

XConnection::~XConnection()
{
    XCloseDisplay(_display);
}

int XConnection::file() const
{
    return XConnectionNumber(_display);
}

bool XConnection::dispatchPendingEvent()
{
    // XNextEvent would block on an empty queue. XPending does not, and it also flushes the
    // requests still buffered.
    if (XPending(_display) == 0)
        return false;
    XEvent event;
    XNextEvent(_display, &event);
    dispatch(event);
    return true;
}

void XConnection::dispatch(const XEvent& event)
{
    // An event can still be queued when the object of its window is gone; it is dropped.
    CWnd* window = CWnd::FromHandle(event.xany.window);
    if (!window)
        return;

    switch (event.type) {
    case Expose:
        // Exposed areas arrive as a series that counts down. Three rectangles come with counts 2,
        // 1 and 0, and cause a single WM_ERASEBKGND.
        if (event.xexpose.count == 0)
            window->WindowProc(WM_ERASEBKGND, 0, 0);
        break;
    case ConfigureNotify:
        // This event also comes for a mere move, and its size leaves out the border, unlike the
        // rectangles given to createWindow and place.
        window->OnResizedByUser(event.xconfigure.width, event.xconfigure.height);
        break;
    case FocusIn:
        if (isFocusedItself(event.xfocus))
            window->WindowProc(WM_SETFOCUS, 0, 0);
        break;
    case EnterNotify:
    case MotionNotify:
        followPointer(event.xany.window);
        window->WindowProc(WM_SETCURSOR, 0, 0);
        break;
    case ClientMessage:
        // The window manager does not close the window itself: it sends this atom because
        // createWindow registered it with XSetWMProtocols.
        if (static_cast<Atom>(event.xclient.data.l[0]) == _closeRequestAtom)
            window->WindowProc(WM_CLOSE, 0, 0);
        break;
    case DestroyNotify:
        window->OnVanished();
        break;
    default:
        break;
    }
}

HWND XConnection::createWindow(HWND parent, const CRect& rect, int border, const std::string& title)
{
    XWindowAttributes parentAttributes;
    // XCreateWindow returns an id without waiting for the server. With the error silenced, a
    // vanished parent would otherwise yield a handle to no window.
    if (parent && !XGetWindowAttributes(_display, parent, &parentAttributes))
        return 0;

    XSetWindowAttributes attributes{};
    attributes.event_mask = kEvents;
    const Window window =
        XCreateWindow(_display, parent ? parent : XDefaultRootWindow(_display), rect.left, rect.top,
                      insideLength(rect.Width(), border), insideLength(rect.Height(), border), border,
                      CopyFromParent, InputOutput, nullptr, CWEventMask | CWBorderPixel, &attributes);
    // The window manager deals with top-level windows only, so a child needs neither title nor
    // close protocol.
    if (!parent) {
        Xutf8SetWMProperties(_display, window, title.c_str(), nullptr, nullptr, 0, nullptr, nullptr, nullptr);
        XSetWMProtocols(_display, window, &_closeRequestAtom, 1);
    }
    XSync(_display, False); // other connections may use the window from here on
    return window;
}

void XConnection::destroyWindow(HWND window)
{
    XDestroyWindow(_display, window);
    XSync(_display, False);
}

bool XConnection::exists(HWND window) const
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(_display, window, &attributes) != 0;
}

void XConnection::show(HWND window)
{
    XMapWindow(_display, window);
    XSync(_display, False);
}

void XConnection::place(HWND window, const CRect& rect, int border)
{
    XMoveResizeWindow(_display, window, rect.left, rect.top, insideLength(rect.Width(), border),
                      insideLength(rect.Height(), border));
    XSync(_display, False);
}

void XConnection::fill(HWND window, const CRect& rect, std::uint32_t rgb)
{
    XGCValues values{};
    values.foreground = rgb;
    GC context = XCreateGC(_display, XDefaultRootWindow(_display), GCForeground, &values);
    XFillRectangle(_display, window, context, rect.left, rect.top, rect.Width(), rect.Height());
    XFreeGC(_display, context);
    XSync(_display, False);
}

std::optional<WindowPicture> XConnection::capture(HWND window) const
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(_display, window, &attributes))
        return std::nullopt;
    // For a window that is hidden or partly off the screen the server answers BadMatch, and the
    // image is null. The plane mask clears the bits above 0xRRGGBB.
    XImage* image = XGetImage(_display, window, 0, 0, attributes.width, attributes.height, kRgbBits, ZPixmap);
    if (!image)
        return std::nullopt;

    WindowPicture picture{image->width, image->height, {}};
    // Pixel x, y ends up at index y * width + x: in a picture 640 wide, x 3 and y 2 is at 1283.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return picture;
}

CRect XConnection::screen() const
{
    const int number = XDefaultScreen(_display);
    return {0, 0, XDisplayWidth(_display, number), XDisplayHeight(_display, number)};
}

HWND XConnection::focus() const
{
    Window window = None;
    int revertTo = 0;
    // X can also answer None or PointerRoot, which are no windows; the value is passed on as it
    // is.
    XGetInputFocus(_display, &window, &revertTo);
    return window;
}

void XConnection::setFocus(HWND window)
{
    // X refuses the focus to a window that is not viewable; that error is silenced and the focus
    // stays where it was. If the window is hidden later, its parent takes over.
    XSetInputFocus(_display, window, RevertToParent, CurrentTime);
    XSync(_display, False);
}

void XConnection::setCursor(HCURSOR cursor)
{
    _cursor = cursor;
    showCursor();
}

/// X keeps a cursor for each window, so the thread's one cursor is handed from window to window.
void XConnection::followPointer(HWND window)
{
    // Motion events come in streams, and only a change of window is worth a request to the server.
    if (window == _windowUnderPointer)
        return;
    _windowUnderPointer = window;
    showCursor();
}

void XConnection::showCursor()
{
    // Before the pointer has entered one of the windows the shape is only remembered;
    // followPointer applies it later.
    if (!_windowUnderPointer)
        return;
    const Cursor shape = XCreateFontCursor(_display, glyphOf(_cursor));
    XDefineCursor(_display, _windowUnderPointer, shape);
    // The server keeps the cursor for as long as a window uses it, so the id can be given back at
    // once.
    XFreeCursor(_display, shape);
    XFlush(_display);
}
