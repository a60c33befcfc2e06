#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <utility>

namespace osgEarth {

/// "location": reason, without the credentials and query strings of any address in them.
std::string describeProblem(const std::string& location, const std::string& reason);

/// The warnings of one source. When one tile fails, hundreds usually do, so it warns only now and then.
/// Any thread.
class SourceLog
{
public:
    /// The name of the layer whose tiles they are, for the warnings that concern the layer as a whole.
    explicit SourceLog(std::string layerName = {}) : _layerName(std::move(layerName)) {}

    void cannotRead(const std::string& location, const std::string& reason);

    /// A set may lack some tiles, but one that has none of the first ones asked for is most likely misnamed,
    /// as by a typo in its address, which is then said once.
    void missingTile(const std::string& location, const std::string& reason);
    void foundTile();

private:
    /// So many tiles missing, before any is found, tell a misnamed set from a sparse one.
    static constexpr unsigned kFirstTiles = 8;

    const std::string _layerName;
    std::mutex _mutex;
    std::chrono::steady_clock::time_point _quietUntil;
    unsigned _unreported = 0;
    unsigned _missingFirstTiles = 0;
    std::string _firstMissing;
    bool _anyFound = false;
};

} // namespace osgEarth
