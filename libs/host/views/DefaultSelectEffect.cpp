#include "host/views/DefaultSelectEffect.h"

#include <osg/Material>

namespace kvx::views::selection {
namespace {

osg::ref_ptr<osg::StateSet> glowing(const osg::StateSet* own)
{
    const osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setEmission(osg::Material::FRONT_AND_BACK, {0.6f, 0.0f, 0.6f, 1.0f});

    osg::ref_ptr<osg::StateSet> stateSet = own ? new osg::StateSet(*own) : new osg::StateSet;
    stateSet->setAttribute(material, osg::StateAttribute::OVERRIDE);
    return stateSet;
}

} // namespace

void DefaultSelectEffect::ShowOn(const osg::NodeList& nodes)
{
    // Last first, in case a node was listed twice.
    for (; !_ownStateSets.empty(); _ownStateSets.pop_back())
        _ownStateSets.back().first->setStateSet(_ownStateSets.back().second);

    for (const osg::ref_ptr<osg::Node>& node : nodes) {
        _ownStateSets.emplace_back(node, node->getStateSet());
        node->setStateSet(glowing(node->getStateSet()));
    }
}

} // namespace kvx::views::selection
