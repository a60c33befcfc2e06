#include "meshtool/QuadricCollapse.h"

#include <osg/Timer>

#include <cmath>
#include <mutex>
#include <utility>

namespace vcg::tri {

/// Keeps the quadrics of a run beside the mesh. vcglib asks for them through static functions, so a helper
/// has the whole process to itself for as long as it lives, and the next one waits.
class QHelper
{
public:
    explicit QHelper(CMeshO& mesh) : _turn(_mutex), _quadrics(mesh.vert) { _current = &_quadrics; }
    ~QHelper() { _current = nullptr; }

    static math::Quadricd& VertexQuadric(const CVertexO& vertex) { return (*_current)[vertex]; }
    static double VertexWeight(const CVertexO&) { return 1.0; }

    // The names that vcglib calls.
    static void Init() {}
    static math::Quadricd& Qd(const CVertexO& vertex) { return VertexQuadric(vertex); }
    static math::Quadricd& Qd(const CVertexO* vertex) { return VertexQuadric(*vertex); }
    static double W(const CVertexO* vertex) { return VertexWeight(*vertex); }

private:
    using Store = SimpleTempData<CMeshO::VertContainer, math::Quadricd>;

    static inline std::mutex _mutex;
    static inline Store* _current = nullptr;

    std::lock_guard<std::mutex> _turn;
    Store _quadrics;
};

class MyTriEdgeCollapse
    : public TriEdgeCollapseQuadric<CMeshO, BasicVertexPair<CVertexO>, MyTriEdgeCollapse, QHelper>
{
public:
    using TriEdgeCollapseQuadric::TriEdgeCollapseQuadric;
};

} // namespace vcg::tri

namespace {

constexpr double kSecondsBetweenReports = 0.1;

/// A few milliseconds of work. vcglib's own time budget makes a system call for every entry that it takes off
/// its heap, which adds a third to the run.
constexpr int kCollapsesPerSlice = 256;

int percentDone(std::int64_t facesToGo, std::int64_t facesToGoAtStart)
{
    return int(100 - 100 * facesToGo / facesToGoAtStart);
}

} // namespace

vcg::tri::TriEdgeCollapseQuadricParameter CollapseParameters()
{
    vcg::tri::TriEdgeCollapseQuadricParameter parameters;
    parameters.BoundaryQuadricWeight = 0.5;
    parameters.NormalCheck = false;
    parameters.OptimalPlacement = true;
    parameters.PreserveBoundary = false;
    parameters.PreserveTopology = false;
    parameters.QualityCheck = true;
    parameters.QualityQuadric = false;
    parameters.QualityThr = 0.3;
    // The quadric of a plane or a cylinder is singular. Without this, vcglib puts the new vertex at an
    // uninitialised position.
    parameters.SVDPlacement = true;
    return parameters;
}

void RunQuadricCollapse(CMeshO& mesh, int targetFaceCount,
                        vcg::tri::TriEdgeCollapseQuadricParameter& parameters,
                        MeshTool::ISimplifyCallback* callback)
{
    const vcg::tri::QHelper quadrics(mesh);
    // Only in this run's turn: it borrows a flag bit from a counter that all meshes share.
    vcg::tri::UpdateFlags<CMeshO>::FaceBorderFromVF(mesh);
    vcg::LocalOptimization<CMeshO> optimiser(mesh, &parameters);
    if (callback)
        callback->progress(1, "Initializing simplification");
    optimiser.Init<vcg::tri::MyTriEdgeCollapse>();
    optimiser.SetTargetSimplices(targetFaceCount);
    optimiser.SetTargetOperations(kCollapsesPerSlice);

    // vcglib would thin out its heap by itself, and then take an entry from it even if none is left.
    const float mostEntriesPerFace = std::exchange(optimiser.HeapSimplexRatio, INFINITY);

    const int facesToGoAtStart = mesh.fn - targetFaceCount;
    osg::ElapsedTime sinceReport;
    while (optimiser.DoOptimization() && mesh.fn > targetFaceCount) {
        if (float(optimiser.h.size()) > float(mesh.fn) * mostEntriesPerFace)
            optimiser.ClearHeap();
        if (callback && sinceReport.elapsedTime() >= kSecondsBetweenReports) {
            callback->progress(percentDone(mesh.fn - targetFaceCount, facesToGoAtStart), "Simplifying...");
            sinceReport.reset();
        }
    }
    optimiser.Finalize<vcg::tri::MyTriEdgeCollapse>();
}
