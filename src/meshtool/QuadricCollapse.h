#pragma once

#include "meshtool/CMeshO.h"
#include "meshtool/ISimplifyCallback.h"

// GCC sees the uninitialised position on the path that SVDPlacement avoids.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <vcg/complex/algorithms/local_optimization/tri_edge_collapse_quadric.h>
#pragma GCC diagnostic pop

/// The parameters with which models are simplified.
vcg::tri::TriEdgeCollapseQuadricParameter CollapseParameters();

/// Collapses edges, cheapest first, until no more than the target number of faces or no collapse is left.
/// The mesh needs vertex marks and vertex-face adjacency. The callback may be null.
/// Any thread; vcglib keeps the state of a run in statics, so overlapping runs take turns.
void RunQuadricCollapse(CMeshO& mesh, int targetFaceCount,
                        vcg::tri::TriEdgeCollapseQuadricParameter& parameters,
                        MeshTool::ISimplifyCallback* callback);
