/*
 * Converts a torus to a CMeshO and back, and switches the mesh's optional components on and off
 * one at a time. Triangles lose their shared corners on the way in and regain them on the way out.
 * Conversions that fail are expected to leave the mesh as it was.
 */
#include "meshtool/MeshConversion.h"

#include "meshtool/CMeshO.h"
#include "support/Meshes.h"

#include <gtest/gtest.h>

using namespace support;

namespace {

TEST(MeshConversion, SeparatesTheTrianglesAndJoinsThoseThatAreLeftAgain)
{
    const osg::ref_ptr<osg::Node> model = torus(4);
    CMeshO mesh;
    ASSERT_EQ(ConvertOsgToMesh(mesh, torus(3)), 0);
    ASSERT_EQ(ConvertOsgToMesh(mesh, model), 0);
    EXPECT_EQ(ConvertOsgToMesh(mesh, nullptr), 1);
    EXPECT_EQ(ConvertOsgToMesh(mesh, geodeOf({})), 2);
    EXPECT_EQ(mesh.fn, 64);
    EXPECT_EQ(mesh.vn, 3 * 64);

    // DeleteFace only marks the face and leaves it in the container, so the conversion back has to
    // skip it.
    vcg::tri::Allocator<CMeshO>::DeleteFace(mesh, mesh.face.back());
    mesh.vert.front().P().X() += 1e-12; // still the same vertex in single precision
    const osg::ref_ptr<osg::Geometry> geometry = MeshToGeometry(mesh);
    std::vector<Triangle> expected = trianglesOf(*model);
    expected.pop_back();
    EXPECT_EQ(trianglesOf(*geometry), expected);
    // A closed torus of triangles has half as many corners as faces: 64 / 2 = 32. Those of the
    // deleted face stay, as its neighbours still use them.
    EXPECT_EQ(geometry->getVertexArray()->getNumElements(), 32U);
}

TEST(MeshComponents, EachBitSwitchesItsOwnComponent)
{
    using namespace vcg::tri;
    const std::map<std::uint32_t, bool (*)(const CMeshO&)> components = {
        {0x20, [](const CMeshO& mesh) { return mesh.vert.IsMarkEnabled(); }},
        {0x40, HasVFAdjacency},
        {0x80, HasPerVertexCurvature},
        {0x100, HasPerVertexCurvatureDir},
        {0x200, HasPerVertexRadius},
        {0x400, HasPerVertexTexCoord},
        {0x8000, HasPerFaceColor},
        {0x10000, HasPerFaceQuality},
        {0x20000, HasPerFaceMark},
        {0x40000, HasFFAdjacency},
        {0x100000, HasPerFaceCurvatureDir},
        {0x200000, HasPerWedgeTexCoord}};
    CMeshO mesh;
    ConvertOsgToMesh(mesh, torus(3));
    for (const auto& [enabled, unused] : components) {
        EnableMeshComponents(mesh, enabled);
        for (const auto& [bit, isPresent] : components) {
            EXPECT_EQ(isPresent(mesh), bit == enabled) << std::hex << bit << " with " << enabled;
            EXPECT_EQ(HasMeshComponents(mesh, bit), bit == enabled);
        }
        // Each round must end with the component off again, or the next one would find two bits
        // set.
        DisableMeshComponents(mesh, enabled);
    }
    EXPECT_EQ(mesh.componentMask, 0x7007U);
}

} // namespace
