#pragma once

namespace osgEarth {
class VirtualProgram;
}

namespace osgEarth::Util {

/// Replaces the program's lighting by that of the sun and the sky, if `throughAir` with haze and with the
/// colours of dusk. It needs addAtmosphere(), and the uniform `oe_sky_ambient`.
void addSkyLighting(VirtualProgram& program, bool throughAir);

} // namespace osgEarth::Util
