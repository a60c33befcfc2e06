/*
 * Recolours the terrain in the fragment stage, replacing the imagery's colour with a tint blended
 * from a table of heights. Connecting adds one named function to the terrain's shader program, and
 * disconnecting removes it by the same name.
 */
#include "earth/effects/MapNodeExtension.h"
#include "earth/effects/TerrainProgram.h"

namespace osgEarth::Util {
namespace {

// Must match the function defined in the GLSL below.
constexpr const char* kFunctionName = "oe_contour_color";
/// After the imagery and its filters.
constexpr float kOrder = 0.7f;

// Each pass blends towards the next tint, with a share of 0 below its band and 1 above. At 425 m
// the bands up to 250 m are complete, the next is at (425 - 250) / 350 = 0.5, and later ones add
// nothing. Heights must strictly ascend, or the division fails. Alpha is kept.
constexpr const char* kCode = R"(
float oe_terrain_getElevation();

void oe_contour_color(inout vec4 color)
{
    // The tints of an atlas, each with its height in metres.
    const vec4 kTints[] = vec4[](vec4(0.04, 0.12, 0.38, -6000.0), vec4(0.33, 0.58, 0.82, 0.0),
                                 vec4(0.20, 0.50, 0.28, 1.0), vec4(0.52, 0.72, 0.36, 250.0),
                                 vec4(0.92, 0.87, 0.52, 600.0), vec4(0.80, 0.56, 0.30, 1200.0),
                                 vec4(0.54, 0.35, 0.25, 2800.0), vec4(1.00, 1.00, 1.00, 5500.0));
    float height = oe_terrain_getElevation();
    vec3 tint = kTints[0].rgb;
    for (int i = 1; i < kTints.length(); ++i) {
        float share = (height - kTints[i - 1].w) / (kTints[i].w - kTints[i - 1].w);
        tint = mix(tint, kTints[i].rgb, clamp(share, 0.0, 1.0));
    }
    color.rgb = tint;
}
)";

/// The extension "contourmap", which colours the terrain by its height.
class ContourMapExtension : public MapNodeExtension<ContourMapExtension>
{
public:
    static constexpr const char* kPluginName = "osgearth_contourmap";
    static constexpr const char* kClassName = "ContourMapExtension";

    using MapNodeExtension::MapNodeExtension;

    bool connect(MapNode* mapNode) override
    {
        VirtualProgram* program = terrainProgramOf(mapNode);
        // Without a terrain program nothing is installed, and the result is false.
        if (program)
            program->setFunction(kFunctionName, kCode, ShaderComp::LOCATION_FRAGMENT_COLORING, kOrder);
        return program != nullptr;
    }

    bool disconnect(MapNode* mapNode) override { return removeTerrainFunction(mapNode, kFunctionName); }
};

const osgDB::RegisterReaderWriterProxy<ExtensionLoader<ContourMapExtension>> registration;

} // namespace
} // namespace osgEarth::Util
