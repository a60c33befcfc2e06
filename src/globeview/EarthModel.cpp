/*
 * Loads a map by giving the map helper a command line, hangs the design's root group under the map
 * node, and finds the element that a picked node path belongs to. Load fills the two node pointers
 * that the getters hand out. The lookup turns to the active model's transient elements first, and
 * searches the path for one of its own only when they yield nothing.
 */
#include "globeview/EarthModel.h"

#include "earth/core/Notify.h"
#include "earth/terrain/MapNode.h"
#include "globeview/CVeltrixApp.h"
#include "globeview/maphelper/ArgumentList.h"
#include "globeview/maphelper/MapNodeHelper2.h"
#include "helpers/StringConvUtil.h"
#include "host/model/CModelManager.h"

#include <osg/ValueObject>
#include <osgDB/FileUtils>
#include <osgViewer/Viewer>

#include <algorithm>

using namespace kvx::designfile::model;

namespace {

/// The same file, under a name that cannot be taken for an option.
std::string asFileArgument(const std::string& path)
{
    // "-site.earth" becomes "./-site.earth"; other paths pass unchanged.
    return osgEarth::startsWith(path, "-") ? "./" + path : path;
}

bool isLabel(const osg::Node* node)
{
    // Compares the bare class name, so a class derived from LabelNode that reports a name of its
    // own does not count as a label.
    return std::string_view(node->className()) == "LabelNode";
}

/// A drawable may stand directly under a group, where a geode would once have held it.
bool canBeElement(const osg::Node& node)
{
    // Stays false when the group carries no such value, so an unmarked group is never taken for an
    // element.
    bool isMarked = false;
    return node.asGeode() || node.asDrawable() ||
           (node.asGroup() && node.getUserValue(kElementUserValue, isMarked) && isMarked);
}

osg::ref_ptr<ElementRef> findTransientElement(osg::Node* node)
{
    // The reference keeps the active model alive while its transient elements are searched.
    const osg::ref_ptr<DesignModel> activeModel = CModelManager::GetActiveModel();
    const CTransient* transients = CTransient::GetDefault(activeModel);
    return transients ? transients->FindElement(node) : nullptr;
}

} // namespace

EarthModel::EarthModel(const wchar_t* path, const CString& name) : DesignModel(path, name, ModelType::Normal)
{}

EarthModel::~EarthModel() = default;

osg::ref_ptr<ElementRef> EarthModel::FindElementByNodePath(osg::NodePath path)
{
    if (path.empty() || std::any_of(path.begin(), path.end(), isLabel))
        return nullptr;
    if (osg::ref_ptr<ElementRef> transient = findTransientElement(path.back()))
        return transient;
    // Goes from the root downwards, so the outermost candidate decides, even if FindElement then
    // finds nothing for it. In a path of root, marked group and geode, the group is looked up and
    // the geode is not. The first node is never a candidate.
    for (osg::Node* node : path)
        if (node != path.front() && canBeElement(*node))
            return FindElement(node);
    return nullptr;
}

void EarthModel::Load(const std::string& mapPath, osgViewer::Viewer* viewer)
{
    InitSceneGraph(StringConvUtil::AnsiToUNICODE(mapPath), L"");

    // The module's file name fills the place of the program name, which an argument parser does
    // not read as an argument.
    osgEarth::Util::ArgumentList arguments(
        {GetModuleFileNameA(theApp.GetInstanceHandle()), asFileArgument(mapPath), "--coords"});
    _earthRoot = osgEarth::Util::MapNodeHelper2().load(arguments.parser(), viewer);
    _mapNode = osgEarth::MapNode::findMapNode(_earthRoot);
    // Without a map, the helper has said why.
    if (_mapNode)
        _mapNode->addChild(_rootGroup);
    _elementGroup = _rootGroup;
}

osgEarth::MapNode* EarthModel::GetMapNode() const
{
    return _mapNode;
}

osg::Group* EarthModel::GetEarthRoot() const
{
    return _earthRoot;
}
