#pragma once

#include "earth/effects/Stars.h"

#include <osg/Node>

namespace osgEarth::Util {

/// The glow of the air, the stars and the sun, which are drawn first and infinitely far away. They have no
/// bounds, and so no say in the near and far planes. An orthographic camera sees none of them.
///
/// The node needs addAtmosphere() above it, and the uniform `oe_sky_starsToWorld`, a rotation.
osg::ref_ptr<osg::Node> createSkyBackdrop(const std::vector<Star>& stars, bool allowWireframe);

} // namespace osgEarth::Util
