#pragma once

#include <string>

namespace osgEarth {
class VirtualProgram;
}

namespace osgEarth::Util {

/// Adds the vertex shader that models the air. It works in "planet space": kilometres from the centre of a
/// spherical earth, along the world's axes. Light is linear, and the sun's is 1.
///
/// It reads the uniforms `oe_sky_sun` (the world direction of the sun), `oe_sky_exposure` (1 is neutral),
/// `oe_sky_flat` (true for a projected map) and `oe_sky_worldToPlanet` (a scale for each axis).
void addAtmosphere(VirtualProgram& program);

/// A vertex source with the code given, preceded by the declarations of what that shader offers.
std::string withAtmosphere(const std::string& code);

} // namespace osgEarth::Util
