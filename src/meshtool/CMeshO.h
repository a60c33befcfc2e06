#pragma once

#include <vcg/complex/complex.h>

#include <cstdint>
#include <vector>

/// The bits of CMeshO::componentMask.
namespace MeshComponent {
enum : std::uint32_t
{
    VertexBasics = 0x7, ///< position, normal and flags: always there
    VertexMark = 0x20,
    VertexFaceAdjacency = 0x40,
    VertexCurvature = 0x80,
    VertexCurvatureDirection = 0x100,
    VertexRadius = 0x200,
    VertexTexCoord = 0x400,
    FaceBasics = 0x7000, ///< corners, normal and flags: always there
    FaceColor = 0x8000,
    FaceQuality = 0x10000,
    FaceMark = 0x20000,
    FaceFaceAdjacency = 0x40000,
    FaceCurvatureDirection = 0x100000,
    FaceWedgeTexCoord = 0x200000,
};
} // namespace MeshComponent

class CVertexO;
class CEdgeO;
class CFaceO;

struct CUsedTypesO : vcg::UsedTypes<vcg::Use<CVertexO>::AsVertexType, vcg::Use<CEdgeO>::AsEdgeType,
                                    vcg::Use<CFaceO>::AsFaceType>
{};

// A component whose name ends in "Ocf" takes no memory until it is enabled.

class CVertexO
    : public vcg::Vertex<CUsedTypesO, vcg::vertex::InfoOcf, vcg::vertex::Coord3d, vcg::vertex::Normal3d,
                         vcg::vertex::BitFlags, vcg::vertex::MarkOcf, vcg::vertex::VFAdjOcf,
                         vcg::vertex::CurvaturefOcf, vcg::vertex::CurvatureDirfOcf, vcg::vertex::RadiusfOcf,
                         vcg::vertex::TexCoordfOcf>
{};

class CEdgeO : public vcg::Edge<CUsedTypesO, vcg::edge::VertexRef, vcg::edge::BitFlags>
{};

class CFaceO : public vcg::Face<CUsedTypesO, vcg::face::InfoOcf, vcg::face::VertexRef, vcg::face::Normal3d,
                                vcg::face::BitFlags, vcg::face::VFAdjOcf, vcg::face::Color4bOcf,
                                vcg::face::QualityfOcf, vcg::face::MarkOcf, vcg::face::FFAdjOcf,
                                vcg::face::CurvatureDirfOcf, vcg::face::WedgeTexCoordfOcf>
{};

/// The triangle mesh that vcglib simplifies, with coordinates of double precision. One thread at a time.
class CMeshO : public vcg::tri::TriMesh<vcg::vertex::vector_ocf<CVertexO>, vcg::face::vector_ocf<CFaceO>,
                                        std::vector<CEdgeO>>
{
public:
    /// The components that are in use.
    std::uint32_t componentMask = MeshComponent::VertexBasics | MeshComponent::FaceBasics;
};

/// Enabling an adjacency also builds it anew.
void EnableMeshComponents(CMeshO& mesh, std::uint32_t mask);
void DisableMeshComponents(CMeshO& mesh, std::uint32_t mask);

/// Whether any of the components is in use.
bool HasMeshComponents(const CMeshO& mesh, std::uint32_t mask);
