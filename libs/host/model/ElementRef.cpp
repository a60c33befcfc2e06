/*
 * Counts the elements of each node in one table: the first creates the node's attributes, and the
 * last one to go drops them. Several elements of a node, such as a removed one still held and its
 * successor, share one set.
 */
#include "host/model/ElementRef.h"

#include <shared_mutex>
#include <unordered_map>

namespace kvx::designfile::model {
namespace {

using geometry::geode::CElementAttribute;

/// The attributes are kept beside the nodes and not in their user data, which no lock guards.
struct AttributeTable
{
    struct Entry
    {
        std::shared_ptr<CElementAttribute> attributes = std::make_shared<CElementAttribute>();
        int elementCount = 0;
    };

    std::shared_mutex mutex;
    std::unordered_map<const osg::Node*, Entry> byNode;

    static AttributeTable& instance()
    {
        // Never deleted, so elements destroyed during exit still find it.
        static auto* table = new AttributeTable;
        return *table;
    }
};

} // namespace

ElementRef::ElementRef(osg::ref_ptr<osg::Node> node) : _node(node)
{
    AttributeTable& table = AttributeTable::instance();
    const std::lock_guard lock(table.mutex);
    ++table.byNode[_node.get()].elementCount;
}

ElementRef::~ElementRef()
{
    AttributeTable& table = AttributeTable::instance();
    const std::lock_guard lock(table.mutex);
    // The constructor made this entry, and _node is released only after this body, so no other
    // node can have its address yet.
    const auto entry = table.byNode.find(_node.get());
    if (--entry->second.elementCount == 0)
        table.byNode.erase(entry);
}

std::shared_ptr<CElementAttribute> ElementRef::FindAttributes(const osg::Node* node)
{
    AttributeTable& table = AttributeTable::instance();
    const std::shared_lock lock(table.mutex);
    const auto entry = table.byNode.find(node);
    // The shared pointer keeps the set usable after the node's last element is gone.
    return entry == table.byNode.end() ? nullptr : entry->second.attributes;
}

} // namespace kvx::designfile::model
