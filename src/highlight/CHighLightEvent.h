#pragma once

#include "highlight/HighLightStyle.h"
#include "host/views/IViewEvent.h"

#include <osg/Node>

#include <string>
#include <vector>

/// Switches the highlight of some nodes on or off, on the render thread.
///
/// A design-graph root named "RoadOverlay" is not marked. Whether on or off, it gets the text as its
/// fragment function "VeltrixhightLightFragmentFunc", which an empty text removes.
class CHighLightEvent : public kvx::views::view::IViewEvent
{
public:
    /// An empty text counts as off. Null nodes are skipped. The nodes share the text, which is not copied.
    CHighLightEvent(std::vector<osg::ref_ptr<osg::Node>> nodes, bool on, StyleText text, bool useNew);

    void OnPreFrame() override;

protected:
    ~CHighLightEvent() override = default;

private:
    const std::vector<osg::ref_ptr<osg::Node>> _nodes;
    const StyleText _text;
    const bool _on;
    const bool _useNew;
};
