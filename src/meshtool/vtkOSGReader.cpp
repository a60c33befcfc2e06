/*
 * A VTK source that turns the triangles under an OSG node into polygon data. When the pipeline
 * asks for data, each triangle is first written with three points of its own, and if merging is
 * on, a second pass replaces these by shared points. The node must be set before the update, or
 * the request fails with an error. The setters mark the reader as modified, which makes the next
 * update run again.
 */
#include "meshtool/vtkOSGReader.h"

#include "meshtool/CollectFacetVisitor.h"

#include <vtkCellArray.h>
#include <vtkErrorCode.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkMergePoints.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkStreamingDemandDrivenPipeline.h>

#include <algorithm>

namespace {

constexpr vtkIdType kFacetsBetweenReports = 5000;

/// The triangles again, over the points that they add to the locator, without those that lose a corner.
vtkSmartPointer<vtkCellArray> mergeTriangles(vtkPoints& points, vtkCellArray& triangles,
                                             vtkIncrementalPointLocator& locator)
{
    auto merged = vtkSmartPointer<vtkCellArray>::New();
    merged->AllocateCopy(&triangles);
    vtkIdType cornerCount = 0;
    const vtkIdType* corners = nullptr;
    for (triangles.InitTraversal(); triangles.GetNextCell(cornerCount, corners);) {
        vtkIdType ids[3];
        // Yields the number of an equal point that is already there, or adds the point. This
        // happens before the triangle is judged, so the points of a dropped triangle stay in the
        // list.
        for (int i = 0; i < 3; ++i)
            locator.InsertUniquePoint(points.GetPoint(corners[i]), ids[i]);
        // Corners that merge into 4, 7, 4 span no area, so that triangle is left out.
        if (ids[0] != ids[1] && ids[1] != ids[2] && ids[2] != ids[0])
            merged->InsertNextCell(3, ids);
    }
    return merged;
}

} // namespace

vtkStandardNewMacro(vtkOSGReader);

vtkOSGReader::vtkOSGReader()
{
    // Without an input port, the pipeline asks for no upstream connection.
    SetNumberOfInputPorts(0);
}

void vtkOSGReader::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "Geometry node is: " << (_geometry ? "(valid)" : "(invalid)") << '\n';
    os << indent << "Merging: " << (_merging ? "On\n" : "Off\n");
    os << indent << "Locator: " << (_locator ? "\n" : "(none)\n");
    if (_locator)
        _locator->PrintSelf(os, indent.GetNextIndent());
}

vtkMTimeType vtkOSGReader::GetMTime()
{
    // A locator that was changed in place also has to trigger a new run, not only one that was
    // exchanged.
    return std::max(Superclass::GetMTime(), _locator ? _locator->GetMTime() : 0);
}

void vtkOSGReader::SetGeometry(osg::Node* node)
{
    // Even for the same node, whose content may have changed.
    _geometry = node;
    Modified();
}

void vtkOSGReader::SetMerging(vtkTypeBool merging)
{
    // An unchanged value must not touch the modification time, or the next update would repeat the
    // work for nothing.
    if (merging == _merging)
        return;
    _merging = merging;
    Modified();
}

void vtkOSGReader::SetLocator(vtkIncrementalPointLocator* locator)
{
    if (locator == _locator)
        return;
    _locator = locator;
    Modified();
}

vtkIncrementalPointLocator* vtkOSGReader::NewDefaultLocator()
{
    // The caller owns the new reference and has to release it.
    return vtkMergePoints::New();
}

bool vtkOSGReader::ReadGeometry(osg::Node* node, vtkPoints* points, vtkCellArray* triangles)
{
    CollectFacetVisitor collector;
    if (node)
        node->accept(collector);
    const auto count = vtkIdType(collector.facets.size());
    if (count == 0)
        return false;

    points->Allocate(3 * count);
    triangles->AllocateEstimate(count, 3);
    for (vtkIdType i = 0; i < count; ++i) {
        const auto& [a, b, c] = collector.facets[i];
        // The braces fix the order of evaluation, which plain function arguments would not. Facet
        // i thus gets the points 3i, 3i + 1 and 3i + 2, in its own winding.
        triangles->InsertNextCell({points->InsertNextPoint(a.ptr()), points->InsertNextPoint(b.ptr()),
                                   points->InsertNextPoint(c.ptr())});
        // With 12000 facets this reports at 5000 and 10000, as about 0.42 and 0.83.
        if (i > 0 && i % kFacetsBetweenReports == 0)
            UpdateProgress(double(i) / double(count));
    }
    return true;
}

int vtkOSGReader::RequestData(vtkInformation* /*request*/, vtkInformationVector** /*inputs*/,
                              vtkInformationVector* outputs)
{
    vtkInformation* information = outputs->GetInformationObject(0);
    vtkPolyData* output = vtkPolyData::GetData(information);
    // The whole surface belongs to piece 0; a further piece would only repeat it.
    if (!output || information->Get(vtkStreamingDemandDrivenPipeline::UPDATE_PIECE_NUMBER()) > 0)
        return 0;
    if (!_geometry) {
        vtkErrorMacro(<< "A Geometry node object must be specified.");
        SetErrorCode(vtkErrorCode::NoFileNameError);
        return 0;
    }

    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> triangles;
    // The output is filled only after this, so without triangles it gets no points or cells from
    // here.
    if (!ReadGeometry(_geometry, points, triangles))
        return 0;
    output->SetPoints(points);
    output->SetPolys(triangles);
    if (_merging)
        MergeCoincidentPoints(*output);
    output->Squeeze();
    return 1;
}

void vtkOSGReader::MergeCoincidentPoints(vtkPolyData& mesh)
{
    const auto locator = _locator ? _locator : vtk::TakeSmartPointer(NewDefaultLocator());
    vtkPoints& separatePoints = *mesh.GetPoints();
    vtkNew<vtkPoints> mergedPoints;
    // Only a first guess at the size, as the list grows when more points turn out to be distinct.
    mergedPoints->Allocate(separatePoints.GetNumberOfPoints() / 2);

    // The locator divides these bounds into its bins, so it needs them before the first insertion.
    locator->InitPointInsertion(mergedPoints, separatePoints.GetBounds());
    // The triangles come first, because rebuilding them still reads the separate points that the
    // next call takes out of the mesh.
    mesh.SetPolys(mergeTriangles(separatePoints, *mesh.GetPolys(), *locator));
    mesh.SetPoints(mergedPoints);
    locator->Initialize(); // frees its storage
}
