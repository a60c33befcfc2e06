#include "highlight/NodeMarks.h"

#include "highlight/CHighLightCullCallback.h"

#include <osg/ValueObject>

namespace {

constexpr const char* kHighLightKey = "highlight";
constexpr const char* kTransparentKey = "transparent";
constexpr const char* kUseNewKey = "usenewhighlight";

void DropCallbackUnlessMarked(osg::Node& node)
{
    const NodeMarks marks = NodeMarks::Of(node);
    if (marks.text.empty() && !marks.transparent)
        CHighLightCullCallback::RemoveFrom(node);
}

} // namespace

NodeMarks NodeMarks::Of(const osg::Node& node)
{
    NodeMarks marks;
    node.getUserValue(kHighLightKey, marks.text);
    node.getUserValue(kTransparentKey, marks.transparent);
    node.getUserValue(kUseNewKey, marks.useNew);
    return marks;
}

void NodeMarks::SetHighLight(osg::Node& node, const std::string& text, bool useNew)
{
    node.setUserValue(kHighLightKey, text);
    node.setUserValue(kUseNewKey, useNew);
    CHighLightCullCallback::InstallOn(node);
}

void NodeMarks::ClearHighLight(osg::Node& node)
{
    if (osg::UserDataContainer* values = node.getUserDataContainer()) {
        const unsigned index = values->getUserObjectIndex(kHighLightKey);
        if (index < values->getNumUserObjects())
            values->removeUserObject(index);
    }
    DropCallbackUnlessMarked(node);
}

void NodeMarks::SetTransparent(osg::Node& node, bool transparent)
{
    node.setUserValue(kTransparentKey, transparent);
    node.setUserValue(kUseNewKey, true);
    if (transparent)
        CHighLightCullCallback::InstallOn(node);
    else
        DropCallbackUnlessMarked(node);
}

std::mutex& NodeMarks::Mutex()
{
    static std::mutex mutex;
    return mutex;
}
