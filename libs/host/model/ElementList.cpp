/*
 * Keeps elements in an array, with a map from each node to its slot, and changes the scene graph
 * under the same lock. Removal fills the gap with the last item in both the array and the parent
 * group. While the elements share one group that holds nothing else, a slot is therefore also the
 * child index.
 */
#include "host/model/ElementList.h"

namespace kvx::designfile::model {
namespace {

/// Group::removeChild searches and then shifts the children, which makes emptying a large model quadratic.
void removeChildUnordered(osg::Group& parent, const osg::Node* child, unsigned int likelyIndex)
{
    // The guess can fail when the group has other children or the list spans several groups. The
    // search then finds the place, or gives the child count for a node that is gone.
    const bool isThere = likelyIndex < parent.getNumChildren() && parent.getChild(likelyIndex) == child;
    const unsigned int index = isThere ? likelyIndex : parent.getChildIndex(child);
    if (index == parent.getNumChildren())
        return;

    const unsigned int lastIndex = parent.getNumChildren() - 1;
    // Holds the node while it is out of the group. Removing B from A, B, C, D leaves A, D, C.
    const osg::ref_ptr<osg::Node> last = parent.getChild(lastIndex);
    parent.removeChildren(lastIndex, 1);
    if (index != lastIndex)
        parent.setChild(index, last);
}

} // namespace

osg::ref_ptr<ElementRef> ElementList::Add(osg::Group& parent, const osg::ref_ptr<osg::Node>& node)
{
    if (!node)
        return nullptr;

    const std::lock_guard lock(_mutex);
    const auto [index, isNew] = _indexByNode.emplace(node.get(), _entries.size());
    if (isNew) {
        _entries.push_back({new ElementRef(node), &parent});
        parent.addChild(node);
    }
    return _entries[index->second].element;
}

bool ElementList::Remove(const ElementRef* element)
{
    const std::lock_guard lock(_mutex);
    const auto index = _indexByNode.find(element ? element->GetNode().get() : nullptr);
    if (index == _indexByNode.end())
        return false;
    RemoveAt(index->second);
    return true;
}

void ElementList::Clear()
{
    const std::lock_guard lock(_mutex);
    // From the back, no element has to move into a gap.
    while (!_entries.empty())
        RemoveAt(_entries.size() - 1);
}

osg::ref_ptr<ElementRef> ElementList::Find(const osg::Node* node) const
{
    const std::lock_guard lock(_mutex);
    const auto index = _indexByNode.find(node);
    return index == _indexByNode.end() ? nullptr : _entries[index->second].element;
}

std::vector<osg::ref_ptr<ElementRef>> ElementList::GetAll() const
{
    const std::lock_guard lock(_mutex);
    std::vector<osg::ref_ptr<ElementRef>> elements;
    elements.reserve(_entries.size());
    for (const Entry& entry : _entries)
        elements.push_back(entry.element);
    return elements;
}

void ElementList::RemoveAt(std::size_t index)
{
    const osg::ref_ptr<osg::Node> node = _entries[index].element->GetNode();
    removeChildUnordered(*_entries[index].parent, node.get(), index);

    _entries[index] = _entries.back();
    _indexByNode[_entries[index].element->GetNode().get()] = index;
    _entries.pop_back();
    // Erased last, because when the removed element is itself the last one, the slot update above
    // writes this same key.
    _indexByNode.erase(node.get());
}

} // namespace kvx::designfile::model
