/*
 * Sends a subgraph through three VTK stages: a reader that makes polygon data, the decimation, and
 * a writer that makes an OSG geometry. Each stage hands on a counted reference, so its result
 * outlives the filter that made it.
 */
#include "meshtool/VtkSimplification.h"

#include "meshtool/vtkOSGReader.h"
#include "meshtool/vtkOSGWriter.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkQuadricDecimation.h>
#include <vtkSmartPointer.h>

namespace MeshTool {
namespace {

void VtkProgressObserver(vtkObject* caller, unsigned long /*event*/, void* clientData, void* /*callData*/)
{
    // The client data is null when the caller gave no callback. VTK reports progress from 0 to 1,
    // so 0.5 arrives as 50.
    if (auto* callback = static_cast<ISimplifyCallback*>(clientData))
        callback->progress(int(static_cast<vtkAlgorithm*>(caller)->GetProgress() * 100), "");
}

vtkSmartPointer<vtkPolyData> toPolyData(osg::Node* node)
{
    vtkNew<vtkOSGReader> reader;
    reader->SetGeometry(node);
    reader->Update();
    return reader->GetOutput();
}

vtkSmartPointer<vtkPolyData> decimate(vtkPolyData* mesh, double ratio, ISimplifyCallback* callback)
{
    vtkNew<vtkCallbackCommand> observer;
    observer->SetClientData(callback);
    observer->SetCallback(VtkProgressObserver);

    vtkNew<vtkQuadricDecimation> decimation;
    decimation->SetInputData(mesh);
    decimation->AddObserver(vtkCommand::ProgressEvent, observer);
    // VTK expects the share to remove, not the share to keep: a ratio of 0.25 becomes a target
    // reduction of 0.75.
    decimation->SetTargetReduction(1.0 - ratio);
    decimation->VolumePreservationOn();
    decimation->Update();
    return decimation->GetOutput();
}

osg::ref_ptr<osg::Geometry> toGeometry(vtkPolyData* mesh)
{
    vtkNew<vtkOSGWriter> writer;
    writer->SetInputData(mesh);
    writer->Update();
    return writer->GetGeometry();
}

} // namespace

osg::ref_ptr<osg::Geometry> DecimateWithVtk(osg::Node* node, double ratio, ISimplifyCallback* callback)
{
    return toGeometry(decimate(toPolyData(node), ratio, callback));
}

} // namespace MeshTool
