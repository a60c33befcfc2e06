#include "highlight/CHighLightEvent.h"

#include "earth/shading/VirtualProgram.h"
#include "helpers/CGraphRoot.h"
#include "highlight/NodeMarks.h"

using osgEarth::VirtualProgram;

namespace {

constexpr const char* kOverlayFunction = "VeltrixhightLightFragmentFunc";
/// Before the colouring functions of the usual order.
constexpr float kOverlayFunctionOrder = 0.001f;

bool IsRoadOverlay(osg::Node& node)
{
    return node.getName() == "RoadOverlay" && CGraphRoot::IsGraph(node);
}

/// The state set and its program are copied, as other nodes may share either.
void SetOverlayFunction(osg::Node& node, const std::string& source)
{
    const osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet(*node.getOrCreateStateSet());
    const VirtualProgram* shared = VirtualProgram::get(stateSet);
    // A function cannot join a program that the model brought with it, and replacing that would lose it.
    if (!shared && (source.empty() || stateSet->getAttribute(osg::StateAttribute::PROGRAM)))
        return;

    const osg::ref_ptr<VirtualProgram> program = shared ? new VirtualProgram(*shared) : new VirtualProgram;
    if (source.empty())
        program->removeShader(kOverlayFunction);
    else
        program->setFunction(kOverlayFunction, source, osgEarth::ShaderComp::LOCATION_FRAGMENT_COLORING,
                             kOverlayFunctionOrder);
    stateSet->setAttributeAndModes(program);
    node.setStateSet(stateSet);
}

} // namespace

CHighLightEvent::CHighLightEvent(std::vector<osg::ref_ptr<osg::Node>> nodes, bool on, StyleText text,
                                 bool useNew)
    : _nodes(std::move(nodes)), _text(std::move(text)), _on(on), _useNew(useNew)
{}

void CHighLightEvent::OnPreFrame()
{
    const std::lock_guard lock(NodeMarks::Mutex());
    for (const auto& node : _nodes) {
        if (!node)
            continue;
        if (IsRoadOverlay(*node))
            SetOverlayFunction(*node, TextOf(_text));
        else if (_on && !TextOf(_text).empty())
            NodeMarks::SetHighLight(*node, _text, _useNew);
        else
            NodeMarks::ClearHighLight(*node);
    }
}
