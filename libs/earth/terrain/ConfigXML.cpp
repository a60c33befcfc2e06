/*
 * Converts between XML text and a Config tree, one recursive function for each direction. Reading
 * puts attributes ahead of child elements, and append() relies on that when it chooses which
 * children to write as attributes. Errors carry a line number, worked out from an offset into the
 * text.
 */
#include "earth/terrain/ConfigXML.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace osgEarth {
namespace {

/// Far more than any map needs; a Config is copied and destroyed recursively.
constexpr int kDeepestNesting = 64;

std::runtime_error errorAt(const std::string& xml, std::ptrdiff_t offset, const std::string& reason)
{
    const auto end = xml.begin() + std::clamp<std::ptrdiff_t>(offset, 0, std::ptrdiff_t(xml.size()));
    return std::runtime_error("line " + toString(std::count(xml.begin(), end, '\n') + 1) + ": " + reason);
}

Config toConfig(const pugi::xml_node& element, const std::string& xml, int depth)
{
    // The root has depth 0, so 64 levels below it are accepted and the next one throws.
    if (depth > kDeepestNesting)
        throw errorAt(xml, element.offset_debug(), "Elements are nested too deeply");

    Config config(element.name());
    for (const pugi::xml_attribute& attribute : element.attributes())
        config.add(Config(attribute.name(), attribute.value()));
    // Text may be split by child elements, so its pieces are joined and trimmed only at the end.
    std::string text;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_element)
            config.add(toConfig(child, xml, depth + 1));
        else
            text += child.value();
    }
    config.setValue(trim(text));
    return config;
}

void append(pugi::xml_node parent, const Config& config)
{
    pugi::xml_node element = parent.append_child(config.key().c_str());
    if (!config.value().empty())
        element.text() = config.value().c_str();
    for (const Config& child : config.children()) {
        const char* const key = child.key().c_str();
        // Two plain children "a" with values 1 and 2 become a="1" and an element holding 2, and
        // are read back in that order. A child with an empty value is written as an element.
        const bool isPlain = child.children().empty() && !child.value().empty();
        // Only the first of its key may be an attribute, or their order would change.
        if (isPlain && !element.attribute(key) && !element.child(key))
            element.append_attribute(key) = child.value().c_str();
        else
            append(element, child);
    }
}

} // namespace

Config configFromXML(const std::string& xml)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed)
        throw errorAt(xml, parsed.offset, parsed.description());
    return toConfig(document.document_element(), xml, 0);
}

std::string configToXML(const Config& config)
{
    pugi::xml_document document;
    append(document, config);
    std::ostringstream xml;
    document.save(xml, "  ");
    return xml.str();
}

} // namespace osgEarth
