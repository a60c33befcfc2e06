// What simplifying an OSG model costs, beside the libraries alone on a mesh that is already in their form.

#include "meshtool/MeshTool.h"
#include "meshtool/QuadricCollapse.h"
#include "meshtool/vtkOSGReader.h"
#include "support/Meshes.h"
#include "support/Ratio.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vtkNew.h>
#include <vtkQuadricDecimation.h>

#include <cmath>

namespace {

constexpr int kTorusSegments = 500; // a million triangles
constexpr double kRatio = 0.1;
constexpr int kRuns = 2;

// The leanest mesh that vcglib's collapse works on.

class BareVertex;
class BareFace;

struct BareTypes : vcg::UsedTypes<vcg::Use<BareVertex>::AsVertexType, vcg::Use<BareFace>::AsFaceType>
{};

class BareVertex : public vcg::Vertex<BareTypes, vcg::vertex::Coord3d, vcg::vertex::BitFlags,
                                      vcg::vertex::Mark, vcg::vertex::VFAdj>
{
public:
    vcg::math::Quadricd& Qd() { return _quadric; }

private:
    vcg::math::Quadricd _quadric;
};

class BareFace : public vcg::Face<BareTypes, vcg::face::VertexRef, vcg::face::BitFlags, vcg::face::VFAdj>
{};

class BareMesh : public vcg::tri::TriMesh<std::vector<BareVertex>, std::vector<BareFace>>
{};

struct BareCollapse
    : vcg::tri::TriEdgeCollapseQuadric<BareMesh, vcg::tri::BasicVertexPair<BareVertex>, BareCollapse>
{
    using TriEdgeCollapseQuadric::TriEdgeCollapseQuadric;
};

void fill(BareMesh& mesh, vtkPolyData& data)
{
    using Allocator = vcg::tri::Allocator<BareMesh>;
    for (vtkIdType point = 0; point < data.GetNumberOfPoints(); ++point)
        Allocator::AddVertex(mesh, vcg::Point3d(data.GetPoint(point)));
    vtkNew<vtkIdList> corners;
    for (data.GetPolys()->InitTraversal(); data.GetPolys()->GetNextCell(corners);)
        Allocator::AddFace(mesh, corners->GetId(0), corners->GetId(1), corners->GetId(2));
}

/// The collapse uses its mesh up, so each run copies the indexed one: about a hundredth of its time.
void bareCollapse(vtkPolyData& data)
{
    BareMesh mesh;
    fill(mesh, data);
    auto parameters = CollapseParameters();
    vcg::LocalOptimization<BareMesh> optimiser(mesh, &parameters);
    optimiser.Init<BareCollapse>();
    optimiser.SetTargetSimplices(int(mesh.fn * kRatio));
    optimiser.DoOptimization();
}

void bareDecimation(vtkPolyData& data)
{
    vtkNew<vtkQuadricDecimation> decimation;
    decimation->SetInputData(&data);
    decimation->SetTargetReduction(1.0 - kRatio);
    decimation->VolumePreservationOn();
    decimation->Update();
}

/// The peak resident memory, in GiB, of a copy of this process that does the work.
double peakMemoryOf(const std::function<void()>& work)
{
    constexpr double kKibPerGib = 1024.0 * 1024.0;
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    const bool finished = child > 0 && wait4(child, &status, 0, &usage) == child && status == 0;
    return finished ? double(usage.ru_maxrss) / kKibPerGib : NAN;
}

void compare(const std::string& name, const std::function<void()>& ours, const std::function<void()>& bare,
             double target)
{
    const double seconds = bench::secondsPerCall(name, ours, kRuns);
    bench::reportAtMost(name + "_vs_bare", seconds / bench::secondsPerCall(name + "_bare", bare, kRuns),
                        target);
}

} // namespace

int main()
{
    const osg::ref_ptr<osg::Node> model = support::torus(kTorusSegments);
    const auto simplifyVcg = [&model] { MeshTool::SimplifyVCG(model, kRatio, nullptr); };
    const auto simplifyVtk = [&model] { MeshTool::SimplifyVTK(model, kRatio, nullptr); };

    // First, while this process holds nothing but the model.
    bench::reportAtMost("simplify_vcg_peak_gib", peakMemoryOf(simplifyVcg), 1.0);
    bench::reportAtMost("simplify_vtk_peak_gib", peakMemoryOf(simplifyVtk), 1.0);

    vtkNew<vtkOSGReader> reader;
    reader->SetGeometry(model);
    reader->Update();
    vtkPolyData& indexed = *reader->GetOutput();
    compare(
        "simplify_vcg", simplifyVcg, [&indexed] { bareCollapse(indexed); }, 1.3);
    compare(
        "simplify_vtk", simplifyVtk, [&indexed] { bareDecimation(indexed); }, 1.2);
}
