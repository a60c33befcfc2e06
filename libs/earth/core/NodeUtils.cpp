/*
 * Two visitors walk a scene graph down to its drawables: one sets a data variance, the other
 * compares each geometry's arrays and indices with its vertex count and only logs what it finds.
 */
#include "earth/core/NodeUtils.h"

#include "earth/core/Notify.h"

#include <osg/Geometry>

namespace osgEarth {
namespace {

bool hasShortArray(const osg::Geometry& geometry, unsigned vertexCount)
{
    osg::Geometry::ArrayList arrays;
    geometry.getArrayList(arrays);
    // Arrays with other bindings may rightly be shorter; with 4 vertices, 3 per-vertex normals
    // count as short.
    return std::any_of(arrays.begin(), arrays.end(), [vertexCount](const osg::ref_ptr<osg::Array>& array) {
        return array->getBinding() == osg::Array::BIND_PER_VERTEX && array->getNumElements() < vertexCount;
    });
}

bool hasStrayIndex(const osg::Geometry& geometry, unsigned vertexCount)
{
    // Indices start at 0, so with 4 vertices index 4 is already outside.
    for (const osg::ref_ptr<osg::PrimitiveSet>& primitives : geometry.getPrimitiveSetList())
        for (unsigned i = 0; primitives && i < primitives->getNumIndices(); ++i)
            if (primitives->index(i) >= vertexCount)
                return true;
    return false;
}

} // namespace

SetDataVarianceVisitor::SetDataVarianceVisitor(osg::Object::DataVariance variance)
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), _variance(variance)
{
    // The override is ORed with each node's own mask, so nodes with mask 0 are visited too.
    setNodeMaskOverride(~0u);
}

void SetDataVarianceVisitor::apply(osg::Node& node)
{
    node.setDataVariance(_variance);
    traverse(node);
}

GeometryValidator::GeometryValidator() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN)
{
    setNodeMaskOverride(~0u);
}

void GeometryValidator::apply(osg::Geometry& geometry)
{
    // Without a vertex array the count is 0, and then any index is reported.
    const unsigned vertexCount = geometry.getVertexArray() ? geometry.getVertexArray()->getNumElements() : 0;
    const auto warn = [&geometry](const char* fault) {
        OE_WARN << "[GeometryValidator] Geometry \"" << geometry.getName() << "\" has " << fault << std::endl;
    };
    if (hasShortArray(geometry, vertexCount))
        warn("an array with fewer entries than vertices");
    if (hasStrayIndex(geometry, vertexCount))
        warn("an index beyond its last vertex");
}

} // namespace osgEarth
