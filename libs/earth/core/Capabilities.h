#pragma once

namespace osgEarth {

/// What this machine's OpenGL can do.
class Capabilities
{
public:
    /// Asks a small context of its own. Without a display, the answers are the least that OpenGL 3.3
    /// promises.
    static Capabilities probe();

    /// Whether GLSL 3.30, which all the shaders are written in, is there.
    bool supportsGLSL() const { return _supportsGLSL; }
    int getMaxGPUTextureUnits() const { return _maxGPUTextureUnits; }
    /// Whether Mesa draws on the processor, for want of a graphics card.
    bool isSoftwareRenderer() const { return _isSoftwareRenderer; }

private:
    bool _supportsGLSL = true;
    bool _isSoftwareRenderer = false;
    int _maxGPUTextureUnits = 16;
};

} // namespace osgEarth
