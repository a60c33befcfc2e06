#include "earth/effects/VerticalScale.h"

namespace osgEarth::Util {
namespace {

constexpr double kMaxScale = 1000.0;

} // namespace

VerticalScale::VerticalScale(const Config& config)
{
    config.get("scale", _scale, 0.0, kMaxScale);
}

// The tiles are built anew, and not moved by a shader, so that culling, picking and the camera meet the
// ground where it is drawn.
void VerticalScale::onInstall(TerrainEngineNode* engine)
{
    engine->scaleHeights(*_scale);
}

} // namespace osgEarth::Util
