#include "earth/sources/ModelDamage.h"

#include <osg/Geometry>
#include <osg/NodeVisitor>

#include <algorithm>

namespace osgEarth {
namespace {

/// The number of vertices that the primitives reach, one past the highest.
unsigned reachOf(const osg::PrimitiveSet& primitives)
{
    if (const osg::DrawElements* elements = primitives.getDrawElements()) {
        unsigned reach = 0;
        for (unsigned i = 0; i < elements->getNumIndices(); ++i)
            reach = std::max(reach, elements->index(i) + 1);
        return elements->getNumIndices() == 0 ? 0 : reach;
    }
    if (const auto* lengths = dynamic_cast<const osg::DrawArrayLengths*>(&primitives)) {
        unsigned long reach = unsigned(std::max(lengths->getFirst(), 0));
        for (const GLsizei length : *lengths)
            reach += unsigned(std::max(length, 0));
        return unsigned(std::min<unsigned long>(reach, ~0U));
    }
    if (const auto* arrays = dynamic_cast<const osg::DrawArrays*>(&primitives)) {
        if (arrays->getCount() <= 0)
            return 0;
        return unsigned(std::max(arrays->getFirst(), 0)) + unsigned(arrays->getCount());
    }
    return 0;
}

std::string damageOf(const osg::Geometry& geometry)
{
    const osg::Array* vertices = geometry.getVertexArray();
    const unsigned count = vertices ? vertices->getNumElements() : 0;
    for (const osg::ref_ptr<osg::PrimitiveSet>& primitives : geometry.getPrimitiveSetList()) {
        if (!primitives)
            return "a geometry has a missing list of primitives";
        if (reachOf(*primitives) > count)
            return "a geometry's primitives name corners beyond its " + std::to_string(count) + " vertices";
    }
    for (const osg::Array* array : {geometry.getNormalArray(), geometry.getColorArray(),
                                    geometry.getSecondaryColorArray(), geometry.getFogCoordArray()}) {
        if (array && array->getBinding() == osg::Array::BIND_PER_VERTEX && array->getNumElements() < count)
            return "a geometry has fewer normals or colours than vertices";
    }
    for (const osg::ref_ptr<osg::Array>& array : geometry.getTexCoordArrayList()) {
        if (array && array->getNumElements() < count)
            return "a geometry has fewer texture coordinates than vertices";
    }
    return {};
}

class DamageFinder : public osg::NodeVisitor
{
public:
    DamageFinder() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}

    void apply(osg::Geometry& geometry) override
    {
        if (damage.empty())
            damage = damageOf(static_cast<const osg::Geometry&>(geometry));
    }

    std::string damage;
};

} // namespace

std::string damageOf(osg::Node& model)
{
    DamageFinder finder;
    model.accept(finder);
    return finder.damage;
}

} // namespace osgEarth
