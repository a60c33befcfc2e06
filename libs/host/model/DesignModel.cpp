/*
 * Keeps a design's elements in a list and their nodes in a scene graph under one root. AddToModel
 * marks a node and hangs it in the graph, and removal through the list detaches it again. A
 * restart empties the list before the new root takes over.
 */
#include "host/model/DesignModel.h"

#include "platform/Utf8.h"

#include <osg/ValueObject>

namespace kvx::designfile::model {

DesignModel::DesignModel(const wchar_t* path, const CString& name, ModelType /*type*/)
    : _fileName(path ? path : L"")
{
    _rootGroup->setName(utf8::fromWide(name));
}

osg::ref_ptr<ElementRef> DesignModel::FindElementByNodePath(osg::NodePath path)
{
    // The walk starts at the root, so with one element inside another, the outer one is found.
    for (const osg::Node* node : path)
        if (osg::ref_ptr<ElementRef> element = _elements.Find(node))
            return element;
    return nullptr;
}

osg::ref_ptr<ElementRef> DesignModel::FindElement(const osg::ref_ptr<osg::Node>& node) const
{
    return _elements.Find(node.get());
}

bool DesignModel::InitSceneGraph(const osg::ref_ptr<osg::Group>& root, const CString& name)
{
    if (!root)
        return false;
    _elements.Clear();
    // The old group need not be under the new root.
    _elementGroup = nullptr;
    _rootGroup = root;
    _rootGroup->setName(utf8::fromWide(name));
    return true;
}

bool DesignModel::InitSceneGraph(const CString& fileName, const CString& name)
{
    _fileName = fileName;
    return InitSceneGraph(new osg::Group, name);
}

bool DesignModel::InitSceneGraphEx(const osg::ref_ptr<osg::Group>& root, const CString& name)
{
    if (!root)
        return false;
    // These references keep the children alive while they are off the root. They come off because
    // AddToModel hangs each one there again.
    osg::NodeList children;
    for (unsigned int i = 0; i < root->getNumChildren(); ++i)
        children.emplace_back(root->getChild(i));
    root->removeChildren(0, root->getNumChildren());

    InitSceneGraph(root, name);
    for (const osg::ref_ptr<osg::Node>& child : children)
        AddToModel(child);
    return true;
}

osg::ref_ptr<ElementRef> DesignModel::AddToModel(const osg::ref_ptr<osg::Node>& node)
{
    if (node)
        node->setUserValue(kElementUserValue, true);
    return _elements.Add(_elementGroup ? *_elementGroup : *_rootGroup, node);
}

bool DesignModel::DeleteFromModel(const osg::ref_ptr<ElementRef>& element)
{
    return _elements.Remove(element.get());
}

osg::ref_ptr<ElementRef> DesignModel::ReplaceInModel(const osg::ref_ptr<ElementRef>& element,
                                                     const osg::ref_ptr<osg::Node>& node)
{
    // Deleting comes first so that a node can replace itself: added while still listed, it would
    // only yield the old element.
    return node && DeleteFromModel(element) ? AddToModel(node) : nullptr;
}

osg::ref_ptr<ElementRef> DesignModel::ReplaceInModelEx(const osg::ref_ptr<ElementRef>& element,
                                                       const osg::ref_ptr<osg::Node>& node)
{
    // The caller's reference to the old element keeps its attributes in the table after the
    // removal.
    osg::ref_ptr<ElementRef> replacement = ReplaceInModel(element, node);
    if (replacement)
        ElementRef::FindAttributes(node.get())->Merge(*ElementRef::FindAttributes(element->GetNode().get()));
    return replacement;
}

} // namespace kvx::designfile::model
