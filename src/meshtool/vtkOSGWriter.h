#pragma once

#include "helpers/Export.h"

#include <osg/Geometry>
#include <vtkWriter.h>

class vtkCellArray;
class vtkPoints;
class vtkPolyData;

/// A VTK writer that makes one indexed, smooth-shaded OSG geometry of its input's polygons and strips.
/// As with any writer, Update() writes only after a change, and Write() always does; one thread at a time.
class VELTRIX_API vtkOSGWriter : public vtkWriter
{
public:
    static vtkOSGWriter* New();
    vtkTypeMacro(vtkOSGWriter, vtkWriter)
    void PrintSelf(ostream& os, vtkIndent indent) override;

    vtkPolyData* GetInput(int port = 0);

    /// What the last successful write made; null before the first.
    osg::Geometry* GetGeometry() const { return _geometry; }

    /// The triangles of the strips, which may be null, come first.
    void WriteGeometry(vtkPoints* points, vtkCellArray* polygons, vtkCellArray* strips);

protected:
    vtkOSGWriter() = default;
    ~vtkOSGWriter() override = default;

    int FillInputPortInformation(int port, vtkInformation* information) override;
    void WriteData() override;

private:
    osg::ref_ptr<osg::Geometry> _geometry;
};
