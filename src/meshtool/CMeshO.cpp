/*
 * Switches optional vertex and face components on and off by the bits of a mask, and keeps
 * componentMask in step with them. Two tables pair a bit with the container methods that switch
 * its storage, and both functions walk them. Enabling goes from storage to topology to mask.
 */
#include "meshtool/CMeshO.h"

#include <vcg/complex/algorithms/update/topology.h>

namespace {

using Vertices = CMeshO::VertContainer;
using Faces = CMeshO::FaceContainer;

/// How one optional component of the vertices or of the faces is switched.
template <typename Elements>
struct Switch
{
    std::uint32_t bit;
    void (Elements::*enable)();
    void (Elements::*disable)();
};

// A new optional component needs a row here or in the face table; without one, enabling it would
// set its bit and provide no storage.
constexpr Switch<Vertices> kVertexSwitches[] = {
    {MeshComponent::VertexMark, &Vertices::EnableMark, &Vertices::DisableMark},
    {MeshComponent::VertexFaceAdjacency, &Vertices::EnableVFAdjacency, &Vertices::DisableVFAdjacency},
    {MeshComponent::VertexCurvature, &Vertices::EnableCurvature, &Vertices::DisableCurvature},
    {MeshComponent::VertexCurvatureDirection, &Vertices::EnableCurvatureDir, &Vertices::DisableCurvatureDir},
    {MeshComponent::VertexRadius, &Vertices::EnableRadius, &Vertices::DisableRadius},
    {MeshComponent::VertexTexCoord, &Vertices::EnableTexCoord, &Vertices::DisableTexCoord},
};

// VertexFaceAdjacency is in both tables because a vertex holds the start of its list of faces and
// the faces hold the links to the next.
constexpr Switch<Faces> kFaceSwitches[] = {
    {MeshComponent::VertexFaceAdjacency, &Faces::EnableVFAdjacency, &Faces::DisableVFAdjacency},
    {MeshComponent::FaceColor, &Faces::EnableColor, &Faces::DisableColor},
    {MeshComponent::FaceQuality, &Faces::EnableQuality, &Faces::DisableQuality},
    {MeshComponent::FaceMark, &Faces::EnableMark, &Faces::DisableMark},
    {MeshComponent::FaceFaceAdjacency, &Faces::EnableFFAdjacency, &Faces::DisableFFAdjacency},
    {MeshComponent::FaceCurvatureDirection, &Faces::EnableCurvatureDir, &Faces::DisableCurvatureDir},
    {MeshComponent::FaceWedgeTexCoord, &Faces::EnableWedgeTexCoord, &Faces::DisableWedgeTexCoord},
};

} // namespace

void EnableMeshComponents(CMeshO& mesh, std::uint32_t mask)
{
    for (const auto& component : kVertexSwitches)
        if (mask & component.bit)
            (mesh.vert.*component.enable)();
    for (const auto& component : kFaceSwitches)
        if (mask & component.bit)
            (mesh.face.*component.enable)();

    // Topology is written into the storage enabled above, so it comes after both loops. The test
    // is on the requested mask, so asking again after the faces have changed rebuilds it.
    if (mask & MeshComponent::FaceFaceAdjacency)
        vcg::tri::UpdateTopology<CMeshO>::FaceFace(mesh);
    if (mask & MeshComponent::VertexFaceAdjacency)
        vcg::tri::UpdateTopology<CMeshO>::VertexFace(mesh);
    mesh.componentMask |= mask;
}

void DisableMeshComponents(CMeshO& mesh, std::uint32_t mask)
{
    for (const auto& component : kVertexSwitches)
        if (HasMeshComponents(mesh, mask & component.bit))
            (mesh.vert.*component.disable)();
    for (const auto& component : kFaceSwitches)
        if (HasMeshComponents(mesh, mask & component.bit))
            (mesh.face.*component.disable)();
    // Cleared last, since both loops consult it: otherwise the faces would keep their half of
    // VertexFaceAdjacency.
    mesh.componentMask &= ~mask;
}

bool HasMeshComponents(const CMeshO& mesh, std::uint32_t mask)
{
    return (mesh.componentMask & mask) != 0;
}
