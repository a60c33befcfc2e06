#pragma once

#include "meshtool/ISimplifyCallback.h"

#include <osg/Geometry>

namespace MeshTool {

/// The work of SimplifyVCG, for a ratio that is a number. Null when there is no triangle.
osg::ref_ptr<osg::Geometry> CollapseWithVcg(osg::Node* node, double ratio, ISimplifyCallback* callback);

} // namespace MeshTool
