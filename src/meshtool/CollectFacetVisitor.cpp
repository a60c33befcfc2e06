/*
 * Walks a subgraph and appends the triangles of its Geodes as corner points in one common
 * coordinate system. Transforms stack their accumulated matrix while their children are visited; a
 * Geode passes its drawables through a functor that takes the top matrix, splits primitives into
 * index triples and looks these up in the vertex array. Unusable triples are dropped and flagged,
 * and the visit goes on.
 */
#include "meshtool/CollectFacetVisitor.h"

#include <osg/Geode>
#include <osg/Transform>
#include <osg/TriangleIndexFunctor>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// In single precision, which is what every corner ends up as.
bool isFinite(const osg::Vec3d& point)
{
    // NaN fails this comparison too. A value such as 1e39 is finite as a double but exceeds the
    // largest float, about 3.4e38, so it is refused.
    return std::all_of(point.ptr(), point.ptr() + osg::Vec3d::num_components,
                       [](double value) { return std::abs(value) <= std::numeric_limits<float>::max(); });
}

/// Turns the vertex indices of triangles into facets.
struct CollectFacets
{
    void operator()(unsigned a, unsigned b, unsigned c)
    {
        // Must come before corner(), which reads the array unchecked. With no array set the count
        // is 0, so no index passes and the null pointers are not followed.
        if (std::max({a, b, c}) < vertexCount) {
            const Facet facet = {corner(a), corner(b), corner(c)};
            if (std::all_of(facet.begin(), facet.end(), isFinite)) {
                facets->push_back(facet);
                return;
            }
        }
        foundDamage = true;
    }

    osg::Vec3d corner(unsigned index) const
    {
        // Single-precision vertices are widened first, so that the matrix is applied in double
        // precision.
        return (doubleVertices ? doubleVertices[index] : osg::Vec3d(floatVertices[index])) * localToRoot;
    }

    const osg::Vec3f* floatVertices = nullptr;
    const osg::Vec3d* doubleVertices = nullptr;
    unsigned vertexCount = 0;
    osg::Matrixd localToRoot;
    std::vector<Facet>* facets = nullptr;
    bool foundDamage = false;
};

/// Feeds the primitives of any drawable to CollectFacets. It stands in for osg::TriangleFunctor, which skips
/// vertices of double precision and follows every index unchecked.
class FacetFunctor : public osg::PrimitiveFunctor
{
public:
    FacetFunctor(const osg::Matrixd& localToRoot, std::vector<Facet>& facets)
    {
        _triangles.localToRoot = localToRoot;
        _triangles.facets = &facets;
    }

    bool foundDamage() const { return _triangles.foundDamage; }

    void setVertexArray(unsigned count, const osg::Vec3f* vertices) override
    {
        use(count, vertices, nullptr);
    }
    void setVertexArray(unsigned count, const osg::Vec3d* vertices) override
    {
        use(count, nullptr, vertices);
    }
    // Arrays of two or four coordinates are not taken up: the count stays 0, and triangles drawn
    // from them are flagged as damage.
    void setVertexArray(unsigned, const osg::Vec2f*) override {}
    void setVertexArray(unsigned, const osg::Vec2d*) override {}
    void setVertexArray(unsigned, const osg::Vec4f*) override {}
    void setVertexArray(unsigned, const osg::Vec4d*) override {}

    void drawArrays(GLenum mode, GLint first, GLsizei count) override
    {
        _triangles.drawArrays(mode, first, count);
    }

    void drawElements(GLenum mode, GLsizei count, const GLubyte* indices) override
    {
        draw(mode, count, indices);
    }
    void drawElements(GLenum mode, GLsizei count, const GLushort* indices) override
    {
        draw(mode, count, indices);
    }
    void drawElements(GLenum mode, GLsizei count, const GLuint* indices) override
    {
        draw(mode, count, indices);
    }

private:
    // The unused pointer has to be null, because corner() prefers the double array whenever there
    // is one.
    void use(unsigned count, const osg::Vec3f* floatVertices, const osg::Vec3d* doubleVertices)
    {
        _triangles.vertexCount = count;
        _triangles.floatVertices = floatVertices;
        _triangles.doubleVertices = doubleVertices;
    }

    // Eight indices of GL_TRIANGLES are cut to six; the two left over are not flagged as damage.
    template <typename Index>
    void draw(GLenum mode, GLsizei count, const Index* indices)
    {
        // OSG would complete an unfinished last triangle from beyond the end of the list.
        _triangles.drawElements(mode, mode == GL_TRIANGLES ? count - count % 3 : count, indices);
    }

    osg::TriangleIndexFunctor<CollectFacets> _triangles;
};

} // namespace

void CollectFacetVisitor::apply(osg::Transform& transform)
{
    // Starts as the parent's matrix and is updated in place: a relative transform is multiplied
    // in, an absolute one replaces it.
    osg::Matrixd matrix = localToRoot();
    transform.computeLocalToWorldMatrix(matrix, this);
    _matrices.push_back(matrix);
    traverse(transform);
    _matrices.pop_back();
}

// There is no traverse() here, so whatever hangs below a Geode's other children is not gathered.
void CollectFacetVisitor::apply(osg::Geode& geode)
{
    for (unsigned i = 0; i < geode.getNumDrawables(); ++i) {
        // A Geode is a group, and so may hold other nodes too.
        if (const osg::Drawable* drawable = geode.getDrawable(i)) {
            // A fresh functor for each drawable keeps one drawable's vertex array from serving the
            // next.
            FacetFunctor functor(localToRoot(), facets);
            drawable->accept(functor);
            _foundDamage |= functor.foundDamage();
        }
    }
}

osg::Matrixd CollectFacetVisitor::localToRoot() const
{
    return _matrices.empty() ? osg::Matrixd::identity() : _matrices.back();
}
