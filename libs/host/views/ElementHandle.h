#pragma once

#include "host/model/ElementRef.h"

namespace kvx::views::primitive {

/// Access to the design element of a node, valid for as long as the handle lives. Any thread.
class ElementHandle
{
public:
    /// Null when the node is no element's.
    geometry::geode::CElementAttribute* GetAttribute() const { return _attributes.get(); }

protected:
    explicit ElementHandle(const osg::Node* node)
        : _attributes(designfile::model::ElementRef::FindAttributes(node))
    {}

private:
    std::shared_ptr<geometry::geode::CElementAttribute> _attributes;
};

/// A handle through which the element may be changed.
class EditElementHandle : public ElementHandle
{
public:
    explicit EditElementHandle(const osg::Node* node) : ElementHandle(node) {}
};

} // namespace kvx::views::primitive
