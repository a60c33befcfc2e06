/*
 * Builds small scene graphs, runs CollectFacetVisitor over them through facetsOf and compares the
 * facets with the expected corners in world coordinates. facetsOf makes a fresh visitor for each
 * call, so no facets carry over. The cases cover nested transforms, the split of primitives into
 * triangles, double precision and input that must be dropped.
 */
#include "meshtool/CollectFacetVisitor.h"

#include "support/Meshes.h"

#include <gmock/gmock.h>
#include <osg/MatrixTransform>

#include <cmath>

using namespace support;
using namespace testing;

namespace {

const Facet kFacet = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};

template <typename Array = osg::Vec3Array>
osg::ref_ptr<osg::Geometry> geometryOf(const std::vector<osg::Vec3d>& vertices, osg::PrimitiveSet* primitives)
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(new Array(vertices.begin(), vertices.end()));
    geometry->addPrimitiveSet(primitives);
    return geometry;
}

osg::ref_ptr<osg::Geometry> triangle()
{
    return geometryOf({kFacet.begin(), kFacet.end()}, new osg::DrawArrays(GL_TRIANGLES, 0, 3));
}

std::vector<Facet> facetsOf(const osg::ref_ptr<osg::Node>& node)
{
    CollectFacetVisitor collector;
    node->accept(collector);
    return collector.facets;
}

TEST(CollectFacetVisitor, AppliesNestedTransformsAndCountsOnlyVisibleGeodes)
{
    const osg::ref_ptr<osg::Group> scaled = new osg::MatrixTransform(osg::Matrixd::scale(2, 2, 2));
    scaled->addChild(geodeOf({triangle()}));
    const osg::ref_ptr<osg::Group> moved = new osg::MatrixTransform(osg::Matrixd::translate(10, 0, 0));
    // The inner matrix must apply first: corner (1, 0, 0) is scaled to (2, 0, 0) and then moved to
    // (12, 0, 0). The reverse order would give (22, 0, 0).
    moved->addChild(scaled);
    const osg::ref_ptr<osg::Geode> hidden = geodeOf({triangle()});
    hidden->setNodeMask(0);
    const osg::ref_ptr<osg::Geode> plain = geodeOf({triangle()});
    plain->addChild(geodeOf({triangle()}));

    const osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(moved);
    root->addChild(hidden);
    root->addChild(triangle());
    root->addChild(plain);
    // Only one untransformed kFacet may arrive although the graph holds four: one under a zero
    // node mask, one as a bare geometry outside a geode, and one each in plain and the geode
    // inside it.
    EXPECT_THAT(facetsOf(root), ElementsAre(Facet{{{10, 0, 0}, {12, 0, 0}, {10, 2, 0}}}, kFacet));
}

TEST(CollectFacetVisitor, SplitsEveryKindOfPrimitiveAsOsgDoes)
{
    const std::vector<osg::Vec3d> vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                              {0, 1, 1}, {0, 2, 2}, {3, 2, 2}};
    const GLubyte order[] = {5, 3, 1, 0, 2, 4};
    for (const GLenum mode : {GL_POINTS, GL_LINES, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS,
                              GL_QUAD_STRIP, GL_POLYGON}) {
        const auto geode = geodeOf({geometryOf(vertices, new osg::DrawArrays(mode, 0, 6)),
                                    geometryOf(vertices, new osg::DrawElementsUByte(mode, 6, order))});
        EXPECT_EQ(facetsOf(geode), trianglesOf(*geode)) << "mode " << mode;
    }
}

TEST(CollectFacetVisitor, KeepsDoublePrecision)
{
    // Floats near 6.4 million are 0.5 apart, so in single precision 6378137.001 and 6378137.002
    // would both become 6378137 and the first two corners would coincide.
    const Facet far = {{{6378137.001, 0, 0}, {6378137.002, 0, 0}, {6378137.001, 0.001, 0}}};
    const auto geometry =
        geometryOf<osg::Vec3dArray>({far.begin(), far.end()}, new osg::DrawArrays(GL_TRIANGLES, 0, 3));
    EXPECT_THAT(facetsOf(geodeOf({geometry})), ElementsAre(far));
}

TEST(CollectFacetVisitor, LeavesOutDamagedTriangles)
{
    const std::vector<osg::Vec3d> vertices = {kFacet[0],   kFacet[1],        kFacet[2],
                                              {NAN, 0, 0}, {0, HUGE_VAL, 0}, {0, 0, 1e300}};
    // Read in threes: 3 is NaN, 4 infinite, 5 finite but far past float's range, 6 one past the
    // last vertex and 60000 well past it. Then comes the one good triangle, and last a pair
    // without a third corner.
    const std::vector<GLushort> indices = {0, 1, 3, 0, 1, 4, 0, 1, 5, 0, 1, 6, 60000, 1, 2, 0, 1, 2, 0, 1};
    const auto geometry = geometryOf<osg::Vec3dArray>(
        vertices, new osg::DrawElementsUShort(GL_TRIANGLES, indices.begin(), indices.end()));
    // This range starts just past the six vertices, and the next one before the first.
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 6, 300));
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, -2, 3));
    EXPECT_THAT(facetsOf(geodeOf({geometry})), ElementsAre(kFacet));
}

} // namespace
