#pragma once

#include <osg/Node>

#include <string>
#include <string_view>

namespace osgEarth {

/// Why a model that has been read cannot be drawn safely, as when its primitives name corners beyond its
/// vertices, or a per-vertex array is short: OSG's bounds and the GL driver would read past the arrays'
/// ends. Empty when nothing is found. The caller's thread; the model must be left alone meanwhile.
std::string damageOf(osg::Node& model);

/// Why the text of an OBJ file would have its reader follow an index past the end of what the file lists, as
/// when a face names a vertex that was never given: the reader would read beyond its arrays as it reads the
/// file. Empty when nothing is found. Any thread.
std::string damageOfObjText(std::string_view text);

} // namespace osgEarth
