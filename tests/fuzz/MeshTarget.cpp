// An input is the choices that make a small model, which both algorithms then simplify.

#include "fuzz/Choices.h"
#include "fuzz/Target.h"
#include "meshtool/CollectFacetVisitor.h"
#include "meshtool/MeshTool.h"
#include "support/Meshes.h"

#include <osg/MatrixTransform>

#include <cfloat>

namespace fuzz {
namespace {

// The first two limits are exclusive, as they go to below(): at most 31 vertices and 63 indices. A
// model can have all 4 parts.
constexpr int kMostVertices = 32;
constexpr int kMostIndices = 64;
constexpr unsigned kMostParts = 4;

/// Mostly a small whole number, so that corners coincide, line up and share planes.
double chooseNumber(Choices& choices)
{
    // Fifteen times in sixteen the result is from -2 to 2: a byte of 3 declines the rare case, and
    // a following 7 gives 7 % 5 - 2 = 0. Past the end of the input it is -2.
    if (!choices.oneIn(16))
        return choices.below(5) - 2;
    // Any bit pattern, so infinities and NaN can come from here as well.
    if (choices.oneIn(2))
        return choices.any<float>();
    // 1 + 1e-12 differs from 1 as a double but not as a float, and 1e300 is beyond a float's
    // range.
    return choices.among<double>({1e-7, 1.0 + 1e-12, 6378137.0, FLT_MIN, FLT_MAX, -FLT_MAX, 1e300, NAN});
}

osg::Vec3d choosePoint(Choices& choices)
{
    // Braces fix the order of the three calls, so an input means the same point with every
    // compiler.
    return {chooseNumber(choices), chooseNumber(choices), chooseNumber(choices)};
}

// Returns the base class so that both arms of the conditional in chooseSoup() have one type. The
// array may be empty, and a Vec3Array narrows each point to floats.
template <typename Array>
osg::ref_ptr<osg::Array> chooseVertices(Choices& choices)
{
    osg::ref_ptr<Array> vertices = new Array(choices.below(kMostVertices));
    for (auto& vertex : *vertices)
        vertex = choosePoint(choices);
    return vertices;
}

/// Some indices lie beyond the vertices, as those of a damaged file do.
osg::ref_ptr<osg::PrimitiveSet> choosePrimitives(Choices& choices, int vertexCount)
{
    // Every mode from GL_POINTS to GL_PATCHES, including those that have no triangles.
    const auto mode = GLenum(choices.below(GL_PATCHES + 1));
    const int count = choices.below(kMostIndices);
    // The first vertex is from -1 to 2 and the count from -1 to 62, so either can be negative.
    if (choices.oneIn(4))
        return new osg::DrawArrays(mode, choices.below(4) - 1, count - 1);
    if (choices.oneIn(4)) {
        osg::ref_ptr<osg::DrawArrayLengths> lengths = new osg::DrawArrayLengths(mode, choices.below(4) - 1);
        lengths->push_back(count);
        lengths->push_back(choices.below(8) - 1);
        return lengths;
    }
    osg::ref_ptr<osg::DrawElementsUShort> indices = new osg::DrawElementsUShort(mode, count);
    // With 5 vertices the indices are 0 to 5, the last of them one too far. The added 1 also keeps
    // below() from dividing by 0 when there are no vertices.
    for (GLushort& index : *indices)
        index = GLushort(choices.below(vertexCount + 1));
    return indices;
}

osg::ref_ptr<osg::Geometry> chooseSoup(Choices& choices)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    // Has to come before the primitives, whose indices depend on the number of vertices.
    geometry->setVertexArray(choices.oneIn(2) ? chooseVertices<osg::Vec3dArray>(choices)
                                              : chooseVertices<osg::Vec3Array>(choices));
    for (int sets = 1 + choices.below(3); sets > 0; --sets)
        geometry->addPrimitiveSet(
            choosePrimitives(choices, int(geometry->getVertexArray()->getNumElements())));
    return geometry;
}

/// A connected surface, which a soup seldom is.
osg::ref_ptr<osg::Geometry> chooseRelief(Choices& choices)
{
    const int columns = 1 + choices.below(5), rows = 1 + choices.below(5);
    const auto surface = [&](double u, double v) { return osg::Vec3d(u, v, chooseNumber(choices)); };
    return support::meshOf(surface, columns, rows);
}

osg::ref_ptr<osg::Node> chooseModel(Choices& choices)
{
    osg::ref_ptr<osg::Group> model = new osg::Group;
    // An empty input gives a group without parts. Otherwise the input's end or the limit stops the
    // loop, and a part that is cut short is completed with zero bytes.
    while (choices.areLeft() && model->getNumChildren() < kMostParts) {
        const osg::ref_ptr<osg::MatrixTransform> part = new osg::MatrixTransform;
        if (choices.oneIn(3)) {
            const osg::Vec3d scale = choosePoint(choices);
            // The scale applies first, as OSG multiplies row vectors. It can be zero, negative or
            // not finite.
            part->setMatrix(osg::Matrixd::scale(scale) * osg::Matrixd::translate(choosePoint(choices)));
        }
        part->addChild(support::geodeOf({choices.oneIn(3) ? chooseRelief(choices) : chooseSoup(choices)}));
        model->addChild(part);
    }
    return model;
}

struct CheckedProgress : MeshTool::ISimplifyCallback
{
    void progress(int percent, const char* text) override
    {
        // Once false it stays false, so one bad report among many is still seen at the end.
        isSound = isSound && text && percent >= 0 && percent <= 100;
    }

    bool isSound = true;
};

class MeshTarget : public Target
{
public:
    void run(const std::string& input) override
    {
        Choices choices(input);
        // From 0 to 1 in steps of 0.1: a byte of 25 gives 25 % 11 = 3, and so 0.3.
        const double ratio = choices.below(11) / 10.0;
        const osg::ref_ptr<osg::Node> model = chooseModel(choices);
        // Collected once, before either algorithm gets the model, as the measure for both results.
        CollectFacetVisitor before;
        model->accept(before);

        for (const auto simplify : {MeshTool::SimplifyVCG, MeshTool::SimplifyVTK}) {
            CheckedProgress progress;
            CollectFacetVisitor after;
            // Without a result, the visitor stays as it was made, and the checks below see no
            // facets.
            if (const osg::ref_ptr<osg::Node> simplified = simplify(model, ratio, &progress))
                simplified->accept(after);
            require(progress.isSound, "progress is a percentage");
            require(!after.foundDamage(), "every corner of the result is a finite point");
            require(after.facets.size() <= before.facets.size(), "no triangle is added");
        }
    }

    std::vector<std::string> makeSeeds() const override { return noiseAfter("", 32, 400); }
};

} // namespace

std::unique_ptr<Target> createMeshTarget()
{
    return std::make_unique<MeshTarget>();
}

} // namespace fuzz
