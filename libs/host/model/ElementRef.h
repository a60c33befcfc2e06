#pragma once

#include "host/model/CElementAttribute.h"

#include <osg/Node>

#include <memory>

namespace kvx::designfile::model {

/// A design element. Its node has a set of attributes for as long as the element lives. Any thread.
class ElementRef : public osg::Referenced
{
public:
    explicit ElementRef(osg::ref_ptr<osg::Node> node);

    osg::ref_ptr<osg::Node> GetNode() const { return _node; }

    /// Null for a node that is no element's.
    static std::shared_ptr<geometry::geode::CElementAttribute> FindAttributes(const osg::Node* node);

protected:
    ~ElementRef() override;

private:
    const osg::ref_ptr<osg::Node> _node;
};

} // namespace kvx::designfile::model
