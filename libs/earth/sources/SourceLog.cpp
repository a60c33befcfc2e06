/*
 * Thins out the warnings of one source, with a mutex around its counters. A failed read is
 * reported, then further ones are merely counted for a minute, and the next warning tells their
 * number. Apart from that, missing tiles are counted until one is found or the limit is reached,
 * which gives a single warning about the whole layer.
 */
#include "earth/sources/SourceLog.h"

#include "earth/core/Notify.h"
#include "earth/sources/URL.h"

namespace osgEarth {

std::string describeProblem(const std::string& location, const std::string& reason)
{
    // The reason is stripped as well, since an error text may quote the address.
    return '"' + URL::withoutSecrets(location) + "\": " + URL::withoutSecrets(reason);
}

void SourceLog::cannotRead(const std::string& location, const std::string& reason)
{
    constexpr std::chrono::minutes kQuietTime{1};

    const std::lock_guard lock(_mutex);
    const auto now = std::chrono::steady_clock::now();
    // The time starts at the clock's epoch, so the first failure is reported at once.
    if (now < _quietUntil) {
        ++_unreported;
        return;
    }

    const std::string others =
        _unreported ? " (after " + std::to_string(_unreported) + " more failures)" : "";
    OE_WARN << "[TileSource] Cannot read " << describeProblem(location, reason) << others << std::endl;
    _quietUntil = now + kQuietTime;
    _unreported = 0;
}

void SourceLog::missingTile(const std::string& location, const std::string& reason)
{
    const std::lock_guard lock(_mutex);
    // The count stops for good here, so the comparison with the limit below can hold only once.
    if (_anyFound || _missingFirstTiles >= kFirstTiles)
        return;
    if (_missingFirstTiles++ == 0)
        _firstMissing = describeProblem(location, reason);
    if (_missingFirstTiles == kFirstTiles)
        OE_WARN << "[TileSource] None of the first " << kFirstTiles << " tiles of the layer \"" << _layerName
                << "\" is there, such as " << _firstMissing << "; is its url right?" << std::endl;
}

void SourceLog::foundTile()
{
    const std::lock_guard lock(_mutex);
    _anyFound = true;
}

} // namespace osgEarth
