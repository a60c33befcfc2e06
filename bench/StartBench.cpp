// The time from starting the viewer to a globe whose flight has ended and whose tiles have all loaded.

#include "support/Process.h"
#include "support/Ratio.h"

#include <stdexcept>

namespace {

double secondsToSettle(const std::string& name, const std::string& map)
{
    const support::TempFolder folder;
    const auto openAndSave = [&] {
        support::Process viewer({support::builtFile("bin/globe-viewer"), map, "--size=800x600",
                                 "--screenshot", folder.file("globe.png")});
        if (viewer.wait() != 0)
            throw std::runtime_error(viewer.errors());
    };
    constexpr int kRuns = 3;
    return bench::secondsPerCall(name, openAndSave, kRuns);
}

} // namespace

int main()
{
    // The peer pays for the libraries, the window and the one-second opening flight, and has nothing to load.
    const support::TempFolder folder;
    const double empty = secondsToSettle("empty_globe", folder.write("empty.earth", "<map/>"));
    const double sample = secondsToSettle("sample_globe", support::builtFile("data/sample.earth"));
    bench::reportAtMost("start_to_settled_sample_globe_seconds", sample, 5.0);
    bench::reportAtMost("start_sample_over_empty_globe", sample / empty, 2.0);
}
