#pragma once

#include "host/model/CTransient.h"
#include "host/model/ElementList.h"
#include "platform/CString.h"

#include <cstdint>

namespace kvx::designfile::model {

/// The boolean user value that DesignModel sets on the node of each of its elements.
constexpr const char* kElementUserValue = "element";

enum class ModelType
{
    Normal = 0
};

/// Something of a design file, on which the host can hang a value of its own.
class IFileObject : public osg::Referenced
{
public:
    virtual std::intptr_t GetData() const { return _data; }
    virtual void SetData(std::intptr_t data) { _data = data; }

protected:
    ~IFileObject() override = default;

private:
    std::intptr_t _data = 0;
};

/// The elements of one design, under one root group. Threads as for ElementList.
class DesignModel : public IFileObject
{
public:
    /// The path may be null. Models of every type behave alike here.
    DesignModel(const wchar_t* path, const CString& name, ModelType type);

    /// The element that a picked path, given from the scene's root down, passes through. May be null.
    virtual osg::ref_ptr<ElementRef> FindElementByNodePath(osg::NodePath path);
    /// The element whose own node this is, or null.
    virtual osg::ref_ptr<ElementRef> FindElement(const osg::ref_ptr<osg::Node>& node) const;

    /// Starts the model anew, without elements, under the given root.
    virtual bool InitSceneGraph(const osg::ref_ptr<osg::Group>& root, const CString& name);
    /// Starts the model of that file anew, under a new root. The file is not read.
    virtual bool InitSceneGraph(const CString& fileName, const CString& name);
    /// Starts the model anew under the given root, with each child of it as an element.
    virtual bool InitSceneGraphEx(const osg::ref_ptr<osg::Group>& root, const CString& name);

    virtual osg::Group* GetRootNode() const { return _rootGroup.get(); }
    virtual CString GetFileName() const { return _fileName; }

    virtual osg::ref_ptr<ElementRef> AddToModel(const osg::ref_ptr<osg::Node>& node);
    virtual bool DeleteFromModel(const osg::ref_ptr<ElementRef>& element);
    /// Returns the new element, or null, with nothing changed, when the old one is not in the model.
    virtual osg::ref_ptr<ElementRef> ReplaceInModel(const osg::ref_ptr<ElementRef>& element,
                                                    const osg::ref_ptr<osg::Node>& node);
    /// The same, and the new element takes over the attributes of the old.
    virtual osg::ref_ptr<ElementRef> ReplaceInModelEx(const osg::ref_ptr<ElementRef>& element,
                                                      const osg::ref_ptr<osg::Node>& node);
    virtual void DeleteAllModel() { _elements.Clear(); }

    std::vector<osg::ref_ptr<ElementRef>> GetElements() const { return _elements.GetAll(); }

protected:
    ~DesignModel() override = default;

    CString _fileName;
    osg::ref_ptr<osg::Group> _rootGroup = new osg::Group;
    osg::ref_ptr<osg::Group> _elementGroup; ///< Where new elements go; under the root while it is null.

private:
    friend class CTransient;

    ElementList _elements;
    CTransient _defaultTransient;
    CTransient _dynamicTransient;
};

} // namespace kvx::designfile::model
