#pragma once

#include "helpers/Export.h"

#include <vtkIncrementalPointLocator.h>
#include <vtkPolyDataAlgorithm.h>
#include <vtkSmartPointer.h>

namespace osg {
class Node;
}

/// A VTK source whose output is the triangles of an OSG subgraph, in the coordinates of its root.
/// As any VTK object, it is updated on one thread at a time.
class VELTRIX_API vtkOSGReader : public vtkPolyDataAlgorithm
{
public:
    static vtkOSGReader* New();
    vtkTypeMacro(vtkOSGReader, vtkPolyDataAlgorithm)
    void PrintSelf(ostream& os, vtkIndent indent) override;

    /// A change to the locator counts as a change to the reader.
    vtkMTimeType GetMTime() override;

    /// The subgraph to read, which the caller keeps alive.
    void SetGeometry(osg::Node* node);
    osg::Node* GetGeometry() const { return _geometry; }

    /// Whether coincident points are merged, and the triangles that collapse by it dropped. On at first.
    virtual void SetMerging(vtkTypeBool merging);
    virtual vtkTypeBool GetMerging() { return _merging; }
    vtkBooleanMacro(Merging, vtkTypeBool);

    /// What finds the coincident points; null for a default locator.
    void SetLocator(vtkIncrementalPointLocator* locator);
    virtual vtkIncrementalPointLocator* GetLocator() { return _locator; }

    /// The caller owns the result.
    vtkIncrementalPointLocator* NewDefaultLocator();

    /// Gives each triangle one cell and three points of its own. False when there is no triangle.
    bool ReadGeometry(osg::Node* node, vtkPoints* points, vtkCellArray* triangles);

protected:
    vtkOSGReader();
    ~vtkOSGReader() override = default;

    int RequestData(vtkInformation* request, vtkInformationVector** inputs,
                    vtkInformationVector* outputs) override;

private:
    void MergeCoincidentPoints(vtkPolyData& mesh);

    vtkTypeBool _merging = 1;
    vtkSmartPointer<vtkIncrementalPointLocator> _locator;
    osg::Node* _geometry = nullptr;
};
