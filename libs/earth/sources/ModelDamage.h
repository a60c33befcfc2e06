#pragma once

#include <osg/Node>

#include <string>

namespace osgEarth {

/// Why a model that has been read cannot be drawn safely, as when its primitives name corners beyond its
/// vertices, or a per-vertex array is short: OSG's bounds and the GL driver would read past the arrays'
/// ends. Empty when nothing is found. The caller's thread; the model must be left alone meanwhile.
std::string damageOf(osg::Node& model);

} // namespace osgEarth
