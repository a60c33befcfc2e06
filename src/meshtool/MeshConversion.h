#pragma once

#include <osg/Geometry>

class CMeshO;

enum ConversionResult : int
{
    ConversionDone = 0,
    ConversionNoNode = 1,
    ConversionNoTriangle = 2,
};

/// Fills the mesh with the subgraph's triangles, each with three vertices of its own.
/// On failure the mesh stays as it was.
ConversionResult ConvertOsgToMesh(CMeshO& mesh, osg::Node* node);

/// The faces that are not deleted, as one indexed, smooth-shaded geometry.
osg::ref_ptr<osg::Geometry> MeshToGeometry(const CMeshO& mesh);
