/*
 * Reads the profiling level from the environment and logs how long tile loads take. One log lists
 * the figures of a single load; the other feeds its duration to three windows of recent loads,
 * which the whole process shares behind a mutex.
 */
#include "terrain_engine/TileLoadProfile.h"

#include "earth/core/Notify.h"
#include "earth/core/StringUtils.h"

#include <array>
#include <cstdlib>
#include <iomanip>
#include <queue>

namespace osgEarth::Drivers::KQTerrainEngine::TileLoadProfile {
namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr int kSignificantDigits = 4;

// A running mean over the latest samples. The sum follows each sample in and out, so that the mean
// needs no pass over the queue: in a window of 64, the 65th sample pushes out the first.
class SampleWindow
{
public:
    explicit SampleWindow(std::size_t size) : _size(size) {}

    std::size_t size() const { return _size; }

    void add(double seconds)
    {
        _sum += seconds;
        _samples.push(seconds);
        if (_samples.size() > _size) {
            _sum -= _samples.front();
            _samples.pop();
        }
    }

    /// -1 until the window is full.
    double meanMilliseconds() const
    {
        return _samples.size() == _size ? _sum / double(_size) * kMillisecondsPerSecond : -1.0;
    }

private:
    std::size_t _size;
    std::queue<double> _samples;
    double _sum = 0.0;
};

// The ending of the name decides the format: 0.5 seconds of a "_time" figure in a load of 2
// seconds gives "500ms (25%)". Other figures are printed as they are, without a unit.
std::string describe(const std::string& figure, double value, double totalSeconds)
{
    std::ostringstream line;
    line << figure << " = " << std::setprecision(kSignificantDigits);
    if (endsWith(figure, "_time"))
        line << value * kMillisecondsPerSecond << "ms (" << std::trunc(value / totalSeconds * 100.0) << "%)";
    else
        line << value;
    return line.str();
}

} // namespace

unsigned levelFromEnvironment()
{
    const char* variable = std::getenv("OSGEARTH_MP_PROFILE");
    const std::string text = trim(variable ? variable : "");
    const bool hexadecimal = startsWith(text, "0x");
    unsigned level = OFF;
    // from_chars takes no "0x" prefix, hence the step over it: "0x2" and "2" both give 2. It
    // leaves the level alone when it finds no number, so an unset variable means OFF.
    std::from_chars(text.data() + (hexadecimal ? 2 : 0), text.data() + text.size(), level,
                    hexadecimal ? 16 : 10);
    return level;
}

void logStatistics(const std::string& tileName, ProgressCallback::Stats& stats, double seconds)
{
    // Stored among the caller's figures, so that the loop below lists it with the rest.
    stats.set("http_get_time_avg", stats.get("http_get_time") / stats.get("http_get_count"));
    OE_NOTICE << "tile: " << tileName << '\n';
    for (const auto& [figure, value] : stats.all())
        OE_NOTICE << "   " << describe(figure, value, seconds) << '\n';
}

void logAverages(double seconds)
{
    static std::mutex mutex;
    static std::array windows{SampleWindow(64), SampleWindow(256), SampleWindow(1024)};

    // Held until the line is logged, so that lines come out in the order of their samples. After
    // 100 loads the first window shows a mean and the other two still show -1.
    const std::lock_guard lock(mutex);
    std::ostringstream means;
    for (SampleWindow& window : windows) {
        window.add(seconds);
        means << '(' << window.size() << "): " << window.meanMilliseconds() << "ms; ";
    }
    OE_NOTICE << "(samples)time : " << means.str() << '\n';
}

} // namespace osgEarth::Drivers::KQTerrainEngine::TileLoadProfile
