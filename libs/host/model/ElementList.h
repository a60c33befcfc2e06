#pragma once

#include "host/model/ElementRef.h"

#include <osg/Group>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace kvx::designfile::model {

/// Elements whose nodes hang under groups; adding, finding and removing one takes constant time.
///
/// Any thread may look an element up. The other operations change the scene, so while it is shown they
/// belong on the render thread or in a pause of it.
class ElementList
{
public:
    /// Makes the node an element and a child of the group. For a node that is listed already, its element.
    osg::ref_ptr<ElementRef> Add(osg::Group& parent, const osg::ref_ptr<osg::Node>& node);

    /// The last element takes its place. False when it is not listed.
    bool Remove(const ElementRef* element);
    void Clear();

    osg::ref_ptr<ElementRef> Find(const osg::Node* node) const;
    std::vector<osg::ref_ptr<ElementRef>> GetAll() const;

private:
    struct Entry
    {
        osg::ref_ptr<ElementRef> element;
        osg::ref_ptr<osg::Group> parent;
    };

    void RemoveAt(std::size_t index);

    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
    std::unordered_map<const osg::Node*, std::size_t> _indexByNode;
};

} // namespace kvx::designfile::model
