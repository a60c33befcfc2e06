/*
 * Keeps a node's drawing marks as named entries in its OSG user data, and keeps its cull callback
 * in step with them. The setters write their entries first and then install the callback, or drop
 * it once neither a text nor transparency is left. Nothing here locks the mutex, so the caller
 * must hold it around a change.
 */
#include "highlight/NodeMarks.h"

#include "highlight/CHighLightCullCallback.h"

#include <osg/ValueObject>

namespace {

/// Holds a style's text for the nodes that it lights, which share it.
class SharedStyleText : public osg::Object
{
public:
    SharedStyleText() = default;
    explicit SharedStyleText(StyleText text) : text(std::move(text)) {}
    // A clone shares the string whatever the copy options, so cloning never duplicates a large
    // text.
    SharedStyleText(const SharedStyleText& other, const osg::CopyOp& copy)
        : osg::Object(other, copy), text(other.text)
    {}
    META_Object(veltrix, SharedStyleText)

        StyleText text;
};

constexpr const char* kHighLightKey = "highlight";
constexpr const char* kTransparentKey = "transparent";
constexpr const char* kUseNewKey = "usenewhighlight";

void DropCallbackUnlessMarked(osg::Node& node)
{
    // Read back after the change, so a node that is still transparent keeps its callback when its
    // highlight goes.
    const NodeMarks marks = NodeMarks::Of(node);
    if (!marks.text && !marks.transparent)
        CHighLightCullCallback::RemoveFrom(node);
}

} // namespace

NodeMarks NodeMarks::Of(const osg::Node& node)
{
    NodeMarks marks;
    if (const osg::UserDataContainer* values = node.getUserDataContainer())
        if (const auto* shared = dynamic_cast<const SharedStyleText*>(values->getUserObject(kHighLightKey)))
            marks.text = shared->text;
    // A missing value leaves its field at the default, so an unmarked node reads as opaque with
    // useNew true.
    node.getUserValue(kTransparentKey, marks.transparent);
    node.getUserValue(kUseNewKey, marks.useNew);
    return marks;
}

void NodeMarks::SetHighLight(osg::Node& node, const StyleText& text, bool useNew)
{
    osg::UserDataContainer& values = *node.getOrCreateUserDataContainer();
    const osg::ref_ptr<SharedStyleText> shared = new SharedStyleText(text);
    shared->setName(kHighLightKey);
    // The index equals the number of objects when the name is not found. Replacing an existing
    // entry matters, because a second one of the same name would stay hidden behind the first.
    const unsigned index = values.getUserObjectIndex(kHighLightKey);
    if (index < values.getNumUserObjects())
        values.setUserObject(index, shared);
    else
        values.addUserObject(shared);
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
