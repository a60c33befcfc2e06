#pragma once

#include "host/model/ElementRef.h"

namespace kvx::views::selection {

/// Listens to the SelectionSetManager. Called on the thread that made the change, under no lock.
class ISelectionEvents
{
public:
    virtual ~ISelectionEvents() = default;

    virtual void OnSelectionChanged() = 0;
    /// The element under the pointer is another one, or null.
    virtual void OnHitElementChanged(osg::ref_ptr<designfile::model::ElementRef> /*element*/,
                                     bool /*isSelected*/)
    {}
};

} // namespace kvx::views::selection
