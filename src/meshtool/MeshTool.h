#pragma once

#include "helpers/Export.h"
#include "meshtool/ISimplifyCallback.h"

#include <osg/Node>

/// Reduces the triangles under a subgraph's Geodes to the share `ratio` of their number, on the caller's
/// thread.
///
/// The result is a new group with one Geode and one smooth-shaded geometry, in the coordinates of the
/// subgraph's root and without its materials. The subgraph is not changed. The callback may be null.
namespace MeshTool {

/// By vcglib's quadric edge collapse. A ratio of 1 or more only cleans the mesh; one of 0 or less collapses
/// as far as the mesh allows. Overlapping calls take turns. Null when there is no triangle, or when the ratio
/// is not a number.
VELTRIX_API osg::ref_ptr<osg::Node> SimplifyVCG(osg::Node* node, double ratio, ISimplifyCallback* callback);

/// By VTK's quadric decimation. The Geode is empty when there is no triangle.
/// Null unless the ratio is from 0 to 1.
VELTRIX_API osg::ref_ptr<osg::Node> SimplifyVTK(osg::Node* node, double ratio, ISimplifyCallback* callback);

} // namespace MeshTool
