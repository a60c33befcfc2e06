#pragma once

#include "host/views/IViewEvent.h"

#include <osg/Node>

#include <vector>

/// Makes some nodes semi-transparent or solid again, on the render thread.
/// Either way, a highlight that they have is drawn like that of the style "default" from then on.
class CTransparentEvent : public kvx::views::view::IViewEvent
{
public:
    /// Null nodes are skipped.
    CTransparentEvent(std::vector<osg::ref_ptr<osg::Node>> nodes, bool transparent);

    void OnPreFrame() override;

protected:
    ~CTransparentEvent() override = default;

private:
    const std::vector<osg::ref_ptr<osg::Node>> _nodes;
    const bool _transparent;
};
