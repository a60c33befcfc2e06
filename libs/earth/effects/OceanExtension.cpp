#include "earth/effects/MapNodeExtension.h"
#include "earth/effects/TerrainProgram.h"

#include <osg/Geometry>

namespace osgEarth::Util {
namespace {

// The sea is the terrain itself, lifted to sea level wherever it lies below. A surface of its own would fight
// for the depth buffer with every shore, and with all the sea of a map that has no sea floor.
constexpr const char* kVertexFunction = "oe_ocean_lift";
constexpr const char* kVertexCode = R"(
uniform vec2 oe_terrain_heightScaleAndOffset;
in vec4 oe_terrain_attr;
out float oe_ocean_depth;

void oe_ocean_lift(inout vec4 vertex)
{
    oe_ocean_depth = -dot(vec2(oe_terrain_attr.w, 1.0), oe_terrain_heightScaleAndOffset);
    vertex.xyz += oe_terrain_attr.xyz * max(oe_ocean_depth, 0.0);
}
)";

constexpr const char* kFragmentFunction = "oe_ocean_color";
constexpr const char* kFragmentCode = R"(
in float oe_ocean_depth;
in vec3 oe_UpVectorView;
vec3 vp_Normal;

void oe_ocean_color(inout vec4 color)
{
    const vec3 kShallow = vec3(0.10, 0.36, 0.55);
    const vec3 kDeep = vec3(0.03, 0.15, 0.36);
    const float kFadeMetres = 1500.0;
    float water = smoothstep(-0.5, 0.0, oe_ocean_depth);
    color.rgb = mix(color.rgb, mix(kDeep, kShallow, exp(-max(oe_ocean_depth, 0.0) / kFadeMetres)), water);
    vp_Normal = normalize(mix(vp_Normal, oe_UpVectorView, water));
}
)";

/// After the imagery and the contour colours.
constexpr float kOrder = 0.8f;
/// The up vector of a terrain vertex, and as w its height before scale and offset.
constexpr unsigned kUpAndHeightAttribute = 6;

/// Makes a tile's bounds hold the water above it, which would else be culled or cut by the near plane.
class BoundsLifter : public osg::NodeVisitor
{
public:
    explicit BoundsLifter(const TerrainOptions& options)
        : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN),
          _scale(*options.verticalScale()),
          _offset(*options.verticalOffset())
    {}

    using osg::NodeVisitor::apply;
    void apply(osg::Geometry& geometry) override
    {
        const auto* vertices = dynamic_cast<const osg::Vec3Array*>(geometry.getVertexArray());
        const auto* ups =
            dynamic_cast<const osg::Vec4Array*>(geometry.getVertexAttribArray(kUpAndHeightAttribute));
        if (!vertices || !ups || ups->size() != vertices->size())
            return;
        osg::BoundingBox water = geometry.getInitialBound();
        for (size_t i = 0; i < vertices->size(); ++i) {
            const osg::Vec4& up = (*ups)[i];
            if (const float depth = -(up.w() * _scale + _offset); depth > 0.0f)
                water.expandBy((*vertices)[i] + osg::Vec3(up.x(), up.y(), up.z()) * depth);
        }
        geometry.setInitialBound(water);
    }

private:
    float _scale;
    float _offset;
};

class LiftBoundsOfTiles : public TerrainTileNodeCallback
{
public:
    explicit LiftBoundsOfTiles(const TerrainEngineNode& engine) : _engine(engine) {}

    void onTileCreated(const TileKey& /*key*/, osg::Node* node) override
    {
        BoundsLifter lifter(_engine.getTerrainOptions());
        node->accept(lifter);
    }

private:
    const TerrainEngineNode& _engine; ///< It owns this callback.
};

/// The extension "ocean_simple", which covers all terrain at or below sea level with level water.
/// Picking still finds the sea floor.
class OceanExtension : public MapNodeExtension<OceanExtension>
{
public:
    static constexpr const char* kPluginName = "osgearth_ocean_simple";
    static constexpr const char* kClassName = "OceanExtension";

    using MapNodeExtension::MapNodeExtension;

    bool connect(MapNode* mapNode) override
    {
        VirtualProgram* program = terrainProgramOf(mapNode);
        if (!program)
            return false;
        program->setFunction(kVertexFunction, kVertexCode, ShaderComp::LOCATION_VERTEX_MODEL, kOrder);
        program->setFunction(kFragmentFunction, kFragmentCode, ShaderComp::LOCATION_FRAGMENT_COLORING,
                             kOrder);
        TerrainEngineNode& engine = *mapNode->getTerrainEngine();
        engine.addTileNodeCallback(new LiftBoundsOfTiles(engine));
        return true;
    }

    bool disconnect(MapNode* mapNode) override
    {
        return removeTerrainFunction(mapNode, kFragmentFunction) &&
               removeTerrainFunction(mapNode, kVertexFunction);
    }
};

const osgDB::RegisterReaderWriterProxy<ExtensionLoader<OceanExtension>> registration;

} // namespace
} // namespace osgEarth::Util
