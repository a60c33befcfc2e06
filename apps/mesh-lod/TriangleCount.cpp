/*
 * Counts triangles by visiting a subgraph and letting OSG's TriangleIndexFunctor split each
 * drawable's primitives into calls on one running Tally.
 */
#include "TriangleCount.h"

#include <osg/Drawable>
#include <osg/NodeVisitor>
#include <osg/TriangleIndexFunctor>

namespace {

struct Tally
{
    void operator()(unsigned, unsigned, unsigned) { ++count; }

    std::size_t count = 0;
};

struct TriangleCounter : osg::NodeVisitor
{
    // Children that a switch hides, and every loaded level of detail, count too.
    TriangleCounter() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}

    void apply(osg::Drawable& drawable) override { drawable.accept(triangles); }

    osg::TriangleIndexFunctor<Tally> triangles;
};

} // namespace

std::size_t countTriangles(osg::Node& node)
{
    TriangleCounter counter;
    node.accept(counter);
    return counter.triangles.count;
}
