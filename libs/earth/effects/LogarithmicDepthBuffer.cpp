#include "earth/effects/LogarithmicDepthBuffer.h"

#include "earth/shading/VirtualProgram.h"

#include <osg/Camera>

#include <algorithm>

namespace osgEarth::Util {
namespace {

constexpr const char* kFunctionName = "oe_logDepth";
/// The near plane no longer costs precision, so it need not keep its distance.
constexpr double kNearFarRatio = 1e-7;

// The scale is fixed, from 0 at the eye to 1 at ten million kilometres, and so needs no uniform.
constexpr const char* kSharedCode = R"(
#define OE_LOG_DEPTH(distance) (log2(1.0 + (distance)) / log2(1e10))
#define OE_PERSPECTIVE (gl_ProjectionMatrix[3][3] == 0.0)
)";

constexpr const char* kPerVertexCode = R"(
void oe_logDepth(inout vec4 clip)
{
    if (OE_PERSPECTIVE)
        clip.z = (2.0 * OE_LOG_DEPTH(abs(clip.w)) - 1.0) * clip.w;
}
)";

constexpr const char* kPerFragmentCode = R"(
void oe_logDepth(inout vec4 color)
{
    gl_FragDepth = OE_PERSPECTIVE ? OE_LOG_DEPTH(1.0 / gl_FragCoord.w) : gl_FragCoord.z;
}
)";

} // namespace

void LogarithmicDepthBuffer::install(osg::Camera* camera) const
{
    if (!camera)
        return;
    camera->setNearFarRatio(std::min(camera->getNearFarRatio(), kNearFarRatio));

    osg::StateSet* stateSet = camera->getOrCreateStateSet();
    VirtualProgram& program = *VirtualProgram::getOrCreate(stateSet);
    if (_useFragDepth) {
        program.setFunction(kFunctionName, std::string(kSharedCode) + kPerFragmentCode,
                            ShaderComp::LOCATION_FRAGMENT_LIGHTING);
    } else {
        program.setFunction(kFunctionName, std::string(kSharedCode) + kPerVertexCode,
                            ShaderComp::LOCATION_VERTEX_CLIP);
        // Clipping takes z to be linear, and would cut a triangle that passes the eye in the wrong place.
        stateSet->setMode(GL_DEPTH_CLAMP, osg::StateAttribute::ON);
    }
}

} // namespace osgEarth::Util
