/*
 * Turns the polygons and strips of a VTK mesh into a single OSG geometry. WriteData checks the
 * input and hands its arrays to WriteGeometry, where faces are reduced to triangles whose corners
 * go to one TriangleGeometryBuilder by position, three in a row for each triangle. Strips are
 * first broken into a cell array of triangles, so that they take the same path as polygons.
 */
#include "meshtool/vtkOSGWriter.h"

#include "meshtool/TriangleGeometryBuilder.h"

#include <vtkCellArray.h>
#include <vtkErrorCode.h>
#include <vtkInformation.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkPolygon.h>
#include <vtkTriangleStrip.h>

namespace {

void addCorner(TriangleGeometryBuilder& builder, vtkPoints& points, vtkIdType id)
{
    osg::Vec3d position;
    points.GetPoint(id, position.ptr());
    builder.addCorner(position);
}

// Initialize copies the corners' positions into the polygon, and Triangulate counts within that
// copy: a quad with the mesh ids 7, 8, 12 and 11 yields six ids between 0 and 3. They must be
// looked up in the polygon's points, as in `points` they would name other vertices.
void addTriangulated(TriangleGeometryBuilder& builder, vtkPoints& points, vtkIdList& corners)
{
    vtkNew<vtkPolygon> polygon;
    polygon->Initialize(int(corners.GetNumberOfIds()), corners.GetPointer(0), &points);
    vtkNew<vtkIdList> triangleCorners;
    polygon->Triangulate(triangleCorners);
    for (const vtkIdType id : *triangleCorners)
        addCorner(builder, *polygon->GetPoints(), id);
}

void addPolygons(TriangleGeometryBuilder& builder, vtkPoints& points, vtkCellArray& polygons)
{
    vtkNew<vtkIdList> corners;
    for (vtkIdType cell = 0; cell < polygons.GetNumberOfCells(); ++cell) {
        polygons.GetCellAtId(cell, corners);
        // Cells of one or two corners have no area and add nothing.
        if (corners->GetNumberOfIds() > 3)
            addTriangulated(builder, points, *corners);
        else if (corners->GetNumberOfIds() == 3)
            for (const vtkIdType id : *corners)
                addCorner(builder, points, id);
    }
}

void addStrips(TriangleGeometryBuilder& builder, vtkPoints& points, vtkCellArray& strips)
{
    vtkNew<vtkCellArray> triangles;
    vtkNew<vtkIdList> corners;
    for (vtkIdType cell = 0; cell < strips.GetNumberOfCells(); ++cell) {
        strips.GetCellAtId(cell, corners);
        // A strip of n corners adds n - 2 triangles, so five ids give three. DecomposeStrip swaps
        // corners in every other one, to keep them all facing the same way.
        if (corners->GetNumberOfIds() >= 3)
            vtkTriangleStrip::DecomposeStrip(int(corners->GetNumberOfIds()), corners->GetPointer(0),
                                             triangles);
    }
    addPolygons(builder, points, *triangles);
}

} // namespace

vtkStandardNewMacro(vtkOSGWriter);

void vtkOSGWriter::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "Out put node: " << (_geometry ? "(valid)" : "(invalid)") << '\n';
    os << indent << "Input: " << GetInput() << '\n';
}

vtkPolyData* vtkOSGWriter::GetInput(int port)
{
    return vtkPolyData::SafeDownCast(Superclass::GetInput(port));
}

void vtkOSGWriter::WriteGeometry(vtkPoints* points, vtkCellArray* polygons, vtkCellArray* strips)
{
    TriangleGeometryBuilder builder;
    if (strips)
        addStrips(builder, *points, *strips);
    addPolygons(builder, *points, *polygons);
    _geometry = builder.build();
}

int vtkOSGWriter::FillInputPortInformation(int /*port*/, vtkInformation* information)
{
    information->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkPolyData");
    return 1;
}

void vtkOSGWriter::WriteData()
{
    vtkPolyData* input = GetInput();
    if (!input || !input->GetPoints() || !input->GetPolys()) {
        vtkErrorMacro(<< "No data to write!");
        SetErrorCode(vtkErrorCode::UnknownError);
        return;
    }
    WriteGeometry(input->GetPoints(), input->GetPolys(), input->GetStrips());
}
