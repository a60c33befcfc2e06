#include "host/xml/CXmlElement.h"

#include "platform/Utf8.h"

#include <pugixml.hpp>

namespace toolkit {
namespace {

void collectElements(const pugi::xml_node& parent, int levels, CXmlElements& elements)
{
    if (levels < 1)
        return;
    for (const pugi::xml_node& child : parent.children()) {
        if (child.type() != pugi::node_element)
            continue;
        elements.Add(std::make_unique<CXmlElement>(child.internal_object()));
        collectElements(child, levels - 1, elements);
    }
}

} // namespace

CXmlElement::CXmlElement(pugi::xml_node_struct* node) : _node(node)
{
    for (const pugi::xml_attribute& attribute : pugi::xml_node(node).attributes())
        _attributes.emplace(utf8::toWide(attribute.name()), utf8::toWide(attribute.value()));
}

CXmlElements* CXmlElement::GetChildElements(int levels)
{
    const auto [entry, isNew] = _descendantsByLevels.try_emplace(levels);
    if (isNew)
        collectElements(pugi::xml_node(_node), levels, entry->second);
    return &entry->second;
}

const wchar_t* CXmlElement::GetAttrValue(const wchar_t* name, const wchar_t* defaultValue) const
{
    const auto found = _attributes.find(name);
    return found == _attributes.end() ? defaultValue : found->second.c_str();
}

} // namespace toolkit
