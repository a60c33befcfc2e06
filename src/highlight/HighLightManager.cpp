/*
 * Turns highlight and transparency requests into events for the active view, and remembers the
 * nodes so that a later clear knows what to undo. A request to switch on queues its event and then
 * adds the nodes to the selection, the hovered or the transparent list. A clear empties the list
 * first and then queues the opposite event for what it held. FindText and the list helpers lock
 * the mutex themselves, and it is not recursive, so they must not be called while it is held.
 */
#include "highlight/HighLightManager.h"

#include "helpers/PathUtil.h"
#include "helpers/StringConvUtil.h"
#include "highlight/CHighLightEvent.h"
#include "highlight/CTransparentEvent.h"
#include "highlight/NodeMarks.h"
#include "host/frame/CFrameManager.h"
#include "host/views/IOsgViewPort.h"

#include <osg/Group>
#include <osgDB/FileNameUtils>

#include <algorithm>
#include <utility>

using kvx::platform::frame::CFrameManager;
using kvx::views::view::IOsgViewPort;
using kvx::views::view::IViewEvent;

namespace {

constexpr const char* kSettingsFile = "Veltrix_Setting/HighLightManager/HighLightSetting.xml";
constexpr const wchar_t* kDefaultStyle = L"default";
constexpr const wchar_t* kPinkStyle = L"pink";

bool EqualIgnoringCase(const CString& a, const CString& b)
{
    return osgDB::equalCaseInsensitive(StringConvUtil::UnicodeToANSI(a), StringConvUtil::UnicodeToANSI(b));
}

void QueueOnActiveView(osg::ref_ptr<IViewEvent> event)
{
    auto* frame = CFrameManager::GetMainFrame();
    // Without a main frame, or when the active viewport is of another kind, the event is let go
    // unqueued.
    if (auto* view = frame ? dynamic_cast<IOsgViewPort*>(frame->GetActiveViewPort()) : nullptr)
        view->AddViewEvent(event);
}

} // namespace

IHighLightManager* GetHighLightManager()
{
    return &HighLightManager::GetInstance();
}

HighLightManager::HighLightManager()
{
    // The application path must be set before the manager is first used, as it decides where this
    // file is sought. If the read fails, the table stays empty until a later LoadSetting succeeds.
    LoadSetting(StringConvUtil::AnsiToUNICODE(PathUtil::getSystemPath() + kSettingsFile));
}

HighLightManager& HighLightManager::GetInstance()
{
    // Never destroyed: the render thread runs on while the process exits.
    static auto* instance = new HighLightManager;
    return *instance;
}

bool HighLightManager::LoadSetting(const CString& path)
{
    auto styles = ReadHighLightStyles(path);
    // A failed read leaves the styles already loaded as they were.
    if (!styles)
        return false;
    const std::lock_guard lock(_mutex);
    // Moved, not copied, as a style's texts can be large.
    for (HighLightStyle& style : *styles) {
        const CString name = style.name;
        // Replaces a style of the same name. Styles that this file does not mention stay in the
        // table.
        _styles[name] = std::move(style);
    }
    return true;
}

void HighLightManager::HighLight(osg::ref_ptr<osg::Node> node, bool on, const CString& style)
{
    HighLight(NodeList{node}, on, style);
}

void HighLightManager::HighLight(const NodeList& nodes, bool on, const CString& style)
{
    ApplyHighLight(nodes, on, style);
    if (!on)
        return;
    // List and index change under one lock to hold the same nodes. A node selected twice is listed
    // twice but indexed once, and the list's references keep the index's bare pointers valid.
    const std::lock_guard lock(_mutex);
    _selection.insert(_selection.end(), nodes.begin(), nodes.end());
    _selectionIndex.insert(nodes.begin(), nodes.end());
}

void HighLightManager::ReapplyTransparency(osg::ref_ptr<osg::Node> node)
{
    std::unique_lock lock(NodeMarks::Mutex());
    const osg::ref_ptr<osg::Node> ancestor = FindTransparentAncestor(node);
    // The marks need the lock only during the search. It is released before SetTransparent, which
    // takes the manager's own lock and calls the view.
    lock.unlock();
    if (ancestor)
        SetTransparent({ancestor}, true);
}

void HighLightManager::ClearHighLight()
{
    ApplyHighLight(Take(_hovered), false, kDefaultStyle);
    ApplyHighLight(TakeSelection(), false, kDefaultStyle);
}

void HighLightManager::HighLightHit(const NodeList& nodes, const CString& style)
{
    ApplyHighLight(nodes, true, style);
    Append(_hovered, nodes);
}

void HighLightManager::ClearHit()
{
    ApplyHighLight(TakeUnselectedHits(), false, kDefaultStyle);
}

void HighLightManager::SetTransparent(const NodeList& nodes, bool on)
{
    QueueOnActiveView(new CTransparentEvent(nodes, on));
    if (on)
        Append(_transparent, nodes);
}

void HighLightManager::ClearTransparent()
{
    SetTransparent(Take(_transparent), false);
}

IHighLightManager::NodeList HighLightManager::GetHighLightNodes()
{
    const std::lock_guard lock(_mutex);
    return _selection;
}

void HighLightManager::ApplyHighLight(NodeList nodes, bool on, const CString& style)
{
    // Both "default" and "pink" use the text of "default", but only "default" sets useNew. That
    // flag is what makes the two look different when drawn.
    const bool useNew = EqualIgnoringCase(style, kDefaultStyle);
    // When switching off, the text matters only to a road overlay, which takes it as its shader
    // function. Other nodes simply lose their mark.
    StyleText text = FindText(EqualIgnoringCase(style, kPinkStyle) ? kDefaultStyle : style, on);
    QueueOnActiveView(new CHighLightEvent(std::move(nodes), on, std::move(text), useNew));
}

StyleText HighLightManager::FindText(const CString& style, bool on)
{
    const std::lock_guard lock(_mutex);
    const auto found = _styles.find(style);
    if (found == _styles.end())
        return {};
    return on ? found->second.highLightText : found->second.unHighLightText;
}

osg::Node* HighLightManager::FindTransparentAncestor(osg::Node* node)
{
    if (!node)
        return nullptr;
    for (osg::Group* parent : node->getParents()) {
        if (NodeMarks::Of(*parent).transparent)
            return parent;
        // Climbs one branch to its top before trying the next parent. If the first parent is solid
        // but its own parent is transparent, that one is returned even when the second parent is
        // transparent too.
        if (osg::Node* above = FindTransparentAncestor(parent))
            return above;
    }
    return nullptr;
}

IHighLightManager::NodeList HighLightManager::TakeSelection()
{
    const std::lock_guard lock(_mutex);
    _selectionIndex.clear();
    return std::exchange(_selection, {});
}

IHighLightManager::NodeList HighLightManager::TakeUnselectedHits()
{
    const std::lock_guard lock(_mutex);
    const auto isSelected = [this](const osg::Node* node) { return _selectionIndex.count(node) != 0; };
    // With A and B hovered and B selected, only A is returned for clearing. B keeps its highlight,
    // and neither is listed as hovered afterwards.
    _hovered.erase(std::remove_if(_hovered.begin(), _hovered.end(), isSelected), _hovered.end());
    return std::exchange(_hovered, {});
}

IHighLightManager::NodeList HighLightManager::Take(NodeList& list)
{
    const std::lock_guard lock(_mutex);
    // Reading and emptying are one step under the lock, so two clears at the same time cannot both
    // get the same nodes.
    return std::exchange(list, {});
}

void HighLightManager::Append(NodeList& list, const NodeList& nodes)
{
    const std::lock_guard lock(_mutex);
    list.insert(list.end(), nodes.begin(), nodes.end());
}
