#pragma once

#include "meshtool/ISimplifyCallback.h"

#include <osg/Geometry>

namespace MeshTool {

/// The work of SimplifyVTK, for a ratio from 0 to 1. Null when there is no triangle.
osg::ref_ptr<osg::Geometry> DecimateWithVtk(osg::Node* node, double ratio, ISimplifyCallback* callback);

} // namespace MeshTool
