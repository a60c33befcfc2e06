#include "earth/core/Capabilities.h"

#include "platform/GraphicsDriver.h"

#include <osg/GLExtensions>
#include <osg/GraphicsContext>

#include <cstring>
#include <future>

namespace osgEarth {
namespace {

/// Null when there is no display. A program that only reads and writes maps may well have none, and then
/// hears nothing of it.
osg::ref_ptr<osg::GraphicsContext> createSmallContext()
{
    if (!CanReachDisplay())
        return nullptr;
    osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
    traits->readDISPLAY();
    traits->setUndefinedScreenDetailsToDefaultScreen();
    traits->width = traits->height = 1;
    traits->pbuffer = true;
    return osg::GraphicsContext::createGraphicsContext(traits);
}

bool isSoftware(const char* renderer)
{
    return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
}

} // namespace

Capabilities Capabilities::probe()
{
    const auto ask = [] {
        constexpr float kNeededGLSL = 3.29f; // 3.30, as OSG reads it into a float
        Capabilities answers;
        const osg::ref_ptr<osg::GraphicsContext> context = createSmallContext();
        if (context && context->realize() && context->makeCurrent()) {
            // Often the process's first context, and the driver must outlive it.
            KeepGraphicsDriverLoaded();
            const auto* extensions = context->getState()->get<osg::GLExtensions>();
            answers._supportsGLSL =
                extensions->isGlslSupported && extensions->glslLanguageVersion > kNeededGLSL;
            glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &answers._maxGPUTextureUnits);
            answers._isSoftwareRenderer = isSoftware(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
            context->releaseContext();
        }
        return answers;
    };
    // On a thread of its own, so that a context that is current on the caller's stays current.
    return std::async(std::launch::async, ask).get();
}

} // namespace osgEarth
