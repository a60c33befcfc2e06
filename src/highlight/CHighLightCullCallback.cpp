#include "highlight/CHighLightCullCallback.h"

#include "helpers/CGraphRoot.h"
#include "highlight/HighLightStateSetCache.h"

#include <osgUtil/CullVisitor>

namespace {

osg::Callback* FindOn(osg::Node& node)
{
    osg::Callback* callback = node.getCullCallback();
    while (callback && !dynamic_cast<CHighLightCullCallback*>(callback))
        callback = callback->getNestedCallback();
    return callback;
}

} // namespace

void CHighLightCullCallback::InstallOn(osg::Node& node)
{
    // A drawable is never a graph root, and only the first of its cull callbacks can hide it.
    if (node.asDrawable() || FindOn(node))
        return;
    // A callback is also a link of its node's chain. So each node gets its own, and gets it first in the
    // chain: the host's callback may be shared with other nodes, and must not be changed.
    const osg::ref_ptr<CHighLightCullCallback> callback = new CHighLightCullCallback;
    callback->setNestedCallback(node.getCullCallback());
    node.setCullCallback(callback);
}

void CHighLightCullCallback::RemoveFrom(osg::Node& node)
{
    if (const osg::ref_ptr<osg::Callback> callback = FindOn(node))
        node.removeCullCallback(callback);
}

void CHighLightCullCallback::operator()(osg::Node* node, osg::NodeVisitor* visitor)
{
    osgUtil::CullVisitor* cull = visitor->asCullVisitor();
    osg::ref_ptr<osg::StateSet> stateSet;
    if (cull && node && CGraphRoot::IsGraph(*node))
        stateSet = HighLightStateSetCache::Instance().GetStateSet(*node);

    if (stateSet)
        cull->pushStateSet(stateSet);
    traverse(node, visitor);
    if (stateSet)
        cull->popStateSet();
}
