#include "meshtool/VcgSimplification.h"

#include "meshtool/CMeshO.h"
#include "meshtool/MeshConversion.h"
#include "meshtool/QuadricCollapse.h"

#include <vcg/complex/algorithms/clean.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace MeshTool {
namespace {

using Allocator = vcg::tri::Allocator<CMeshO>;
using Clean = vcg::tri::Clean<CMeshO>;

constexpr std::uint32_t kCollapseComponents = MeshComponent::VertexFaceAdjacency | MeshComponent::VertexMark;

struct PositionHash
{
    std::size_t operator()(const vcg::Point3d& position) const
    {
        constexpr std::size_t kMixer = 1000003; // any large odd number
        const std::hash<double> hash;
        return (hash(position.X()) * kMixer + hash(position.Y())) * kMixer + hash(position.Z());
    }
};

/// Makes one connected surface of triangles that each have three vertices of their own.
/// Clean::RemoveDuplicateVertex gives the same mesh, but keeps a tree node for every duplicate, and five in
/// six are duplicates here: it would take a third as long as the collapse.
void weldCorners(CMeshO& mesh)
{
    std::unordered_map<vcg::Point3d, CVertexO*, PositionHash> firstVertexAt(mesh.face.size());
    for (CFaceO& face : mesh.face) {
        for (int corner = 0; corner < 3; ++corner) {
            CVertexO*& vertex = face.V(corner);
            const auto [first, isNew] = firstVertexAt.try_emplace(vertex->cP(), vertex);
            if (!isNew)
                Allocator::DeleteVertex(mesh, *std::exchange(vertex, first->second));
        }
    }
    Clean::RemoveDegenerateFace(mesh);
}

void prepareForCollapse(CMeshO& mesh)
{
    weldCorners(mesh);
    Allocator::CompactEveryVector(mesh);
    vcg::tri::UpdateBounding<CMeshO>::Box(mesh);
    if (mesh.fn > 0) {
        vcg::tri::UpdateNormal<CMeshO>::PerFaceNormalized(mesh);
        vcg::tri::UpdateNormal<CMeshO>::PerVertexAngleWeighted(mesh);
    }
    EnableMeshComponents(mesh, kCollapseComponents);
}

void cleanAfterCollapse(CMeshO& mesh)
{
    // Cleaning does not keep the adjacency up to date, and compacting would follow it to deleted faces.
    DisableMeshComponents(mesh, kCollapseComponents);
    Clean::RemoveZeroAreaFace(mesh);
    Clean::RemoveDuplicateVertex(mesh);
    Clean::RemoveUnreferencedVertex(mesh);
    Allocator::CompactVertexVector(mesh);
    Allocator::CompactFaceVector(mesh);
}

} // namespace

osg::ref_ptr<osg::Geometry> CollapseWithVcg(osg::Node* node, double ratio, ISimplifyCallback* callback)
{
    CMeshO mesh;
    if (ConvertOsgToMesh(mesh, node) != ConversionDone)
        return nullptr;

    prepareForCollapse(mesh);
    auto parameters = CollapseParameters();
    // Beyond either end the target is out of reach all the same, and its product might not fit an int.
    RunQuadricCollapse(mesh, int(mesh.fn * std::clamp(ratio, 0.0, 1.0)), parameters, callback);
    cleanAfterCollapse(mesh);
    return MeshToGeometry(mesh);
}

} // namespace MeshTool
