/*
 * Stores a mark as an integer attribute on the element behind a node. IsGraph goes by whether
 * GetValue succeeds and ignores the number it reads.
 */
#include "helpers/CGraphRoot.h"

#include "host/views/ElementHandle.h"

#include <osg/Group>

using kvx::views::primitive::EditElementHandle;

namespace {

constexpr std::wstring_view kGraphRootAttribute = L"Tx_Graph_Root_Node";

} // namespace

void CGraphRoot::SetGraphFlag(osg::Node& node)
{
    const EditElementHandle element(&node);
    if (auto* attributes = element.GetAttribute())
        attributes->SetValue(kGraphRootAttribute, 1, /*replace=*/true);
}

bool CGraphRoot::IsGraph(osg::Node& node)
{
    // A geode is a group too, with its drawables as children.
    const osg::Group* group = node.asGroup();
    // These tests come first, so that an element is looked up only for a group with children.
    if (!group || node.asGeode() || group->getNumChildren() == 0)
        return false;

    const EditElementHandle element(&node);
    int value = 0;
    return element.GetAttribute() &&
           element.GetAttribute()->GetValue(kGraphRootAttribute, value, /*remove=*/false);
}
