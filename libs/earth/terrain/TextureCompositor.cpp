/*
 * Keeps the reserved units in a set under one lock, so a unit belongs to one requester until it is
 * released.
 */
#include "earth/terrain/TextureCompositor.h"

#include "earth/core/Notify.h"
#include "earth/core/Registry.h"

namespace osgEarth {

bool TextureCompositor::reserveTextureImageUnit(int& unit, const char* requester)
{
    const int unitCount = Registry::capabilities().getMaxGPUTextureUnits();
    const std::lock_guard lock(_mutex);
    for (int candidate = 0; candidate < unitCount; ++candidate) {
        // The insert succeeds only for a free unit: with 0 and 2 reserved, 0 fails and 1 is taken.
        if (_reserved.insert(candidate).second) {
            OE_INFO << "[TextureCompositor] Unit " << candidate << " reserved for " << requester << std::endl;
            unit = candidate;
            return true;
        }
    }
    return false;
}

void TextureCompositor::releaseTextureImageUnit(int unit)
{
    const std::lock_guard lock(_mutex);
    _reserved.erase(unit);
}

} // namespace osgEarth
