/*
 * Copies triangles from an OSG subgraph into a vcglib mesh and back, corner by corner in both
 * directions, so that each face keeps its winding.
 */
#include "meshtool/MeshConversion.h"

#include "meshtool/CMeshO.h"
#include "meshtool/CollectFacetVisitor.h"
#include "meshtool/TriangleGeometryBuilder.h"

ConversionResult ConvertOsgToMesh(CMeshO& mesh, osg::Node* node)
{
    if (!node)
        return ConversionNoNode;
    CollectFacetVisitor collector;
    node->accept(collector);
    if (collector.facets.empty())
        return ConversionNoTriangle;

    mesh.Clear();
    auto face = vcg::tri::Allocator<CMeshO>::AddFaces(mesh, collector.facets.size());
    // All vertices exist before any face points at one, as a vector that grew later would move
    // them. Two facets take six vertices: the first face gets 0 to 2, the second 3 to 5.
    auto vertex = vcg::tri::Allocator<CMeshO>::AddVertices(mesh, 3 * collector.facets.size());
    for (const Facet& facet : collector.facets) {
        for (int corner = 0; corner < 3; ++corner, ++vertex) {
            vertex->P() = vcg::Point3d(facet[corner].ptr());
            face->V(corner) = &*vertex;
        }
        ++face;
    }
    return ConversionDone;
}

osg::ref_ptr<osg::Geometry> MeshToGeometry(const CMeshO& mesh)
{
    TriangleGeometryBuilder builder;
    for (const CFaceO& face : mesh.face) {
        // vcglib only marks a deleted face, which stays in the vector until it is compacted.
        if (face.IsD())
            continue;
        for (int corner = 0; corner < 3; ++corner) {
            const vcg::Point3d position = face.cP(corner);
            builder.addCorner({position.X(), position.Y(), position.Z()});
        }
    }
    return builder.build();
}
