#include "support/Desktop.h"

#include "support/Process.h"

#include <cstdlib>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <X11/Xlib.h>

namespace support {

namespace {

/// Names the desktop of the program that started this one.
constexpr const char* kStartersDesktop = "VELTRIX_TEST_DESKTOP";

} // namespace

void usePrivateDesktop()
{
    // A death test's own process ends while its starter's desktop stands, as a host's X server outlives it.
    static const char* const startersDesktop = std::getenv(kStartersDesktop);
    if (startersDesktop) {
        setenv("DISPLAY", startersDesktop, 1);
        return;
    }
    static const Process server({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-noreset"});

    // It prints its display's number once it takes connections.
    if (!waitUntil([] { return server.output().find('\n') != std::string::npos; }))
        throw std::runtime_error("Xvfb did not start: " + server.errors());
    const std::string display = ":" + std::to_string(std::stoi(server.output()));
    setenv("DISPLAY", display.c_str(), 1);
    setenv(kStartersDesktop, display.c_str(), 1);
}

std::string xdotool(const std::string& arguments)
{
    std::istringstream words("xdotool " + arguments);
    Process process({std::istream_iterator<std::string>(words), {}});
    process.wait();
    return process.output();
}

void clickCloseButton(HWND window)
{
    Display* windowManager = XOpenDisplay(nullptr);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(windowManager, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = XInternAtom(windowManager, "WM_DELETE_WINDOW", False);
    XSendEvent(windowManager, window, False, NoEventMask, &request);
    XCloseDisplay(windowManager);
}

} // namespace support
