#pragma once

#include "platform/CString.h"

#include <map>
#include <memory>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace toolkit {

/// A list that owns its items.
template <typename Item>
class CXmlContainer
{
public:
    int GetCount() const { return static_cast<int>(_items.size()); }

    /// Null for an index outside the list.
    Item* GetAt(int index) const { return index >= 0 && index < GetCount() ? _items[index].get() : nullptr; }

    void Add(std::unique_ptr<Item> item) { _items.push_back(std::move(item)); }

private:
    std::vector<std::unique_ptr<Item>> _items;
};

class CXmlElement;
using CXmlElements = CXmlContainer<CXmlElement>;

/// An element of a CXmlDocument. What it returns lives as long as the document. One thread at a time.
class CXmlElement
{
public:
    explicit CXmlElement(pugi::xml_node_struct* node);

    /// The elements down to so many levels below this one, in document order: 1 gives the children.
    CXmlElements* GetChildElements(int levels);

    /// The attribute's value, or `defaultValue` itself when the element has no such attribute.
    const wchar_t* GetAttrValue(const wchar_t* name, const wchar_t* defaultValue) const;

private:
    pugi::xml_node_struct* _node;
    std::map<CString, CString> _attributes;
    std::map<int, CXmlElements> _descendantsByLevels;
};

} // namespace toolkit
