#pragma once

#include "earth/terrain/TerrainEngineNode.h"

namespace osgEarth::Util {

/// Exaggerates the terrain's heights by the factor under the key "scale".
class VerticalScale : public TerrainEffect
{
public:
    explicit VerticalScale(const Config& config);

    void onInstall(TerrainEngineNode* engine) override;

private:
    optional<float> _scale{1.0f};
};

} // namespace osgEarth::Util
