#pragma once

#include "host/model/ElementList.h"

namespace kvx::designfile::model {

class DesignModel;

/// Elements that are shown with a model and are no part of it. Threads as for ElementList.
class CTransient
{
public:
    /// The set for markers that stay until they are removed. Null for a null model.
    static CTransient* GetDefault(DesignModel* model);
    /// The set for what a tool draws while the pointer moves. Null for a null model.
    static CTransient* GetDynamic(DesignModel* model);

    osg::Group* GetNode() const { return _group.get(); }

    osg::ref_ptr<ElementRef> AddElement(const osg::ref_ptr<osg::Node>& node)
    {
        return _elements.Add(*_group, node);
    }
    void Clear() { _elements.Clear(); }

    osg::ref_ptr<ElementRef> FindElement(const osg::ref_ptr<osg::Node>& node) const
    {
        return _elements.Find(node.get());
    }

private:
    const osg::ref_ptr<osg::Group> _group = new osg::Group;
    ElementList _elements;
};

} // namespace kvx::designfile::model
